add_executable(effects_bench ${CMAKE_CURRENT_SOURCE_DIR}/effects_bench.cpp)
target_link_libraries(effects_bench PRIVATE effects console test_support benchmark::benchmark)
