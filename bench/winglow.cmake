add_executable(winglow_bench ${CMAKE_CURRENT_SOURCE_DIR}/winglow_bench.cpp)
target_link_libraries(winglow_bench PRIVATE winglow_flare winglow_rows benchmark::benchmark)
