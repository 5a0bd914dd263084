add_executable(key_script_bench ${CMAKE_CURRENT_SOURCE_DIR}/key_script_bench.cpp)
target_link_libraries(key_script_bench PRIVATE console benchmark::benchmark)
