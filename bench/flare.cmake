add_executable(flare_bench ${CMAKE_CURRENT_SOURCE_DIR}/flare_bench.cpp)
target_link_libraries(flare_bench PRIVATE flare benchmark::benchmark)
