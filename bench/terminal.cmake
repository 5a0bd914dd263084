add_executable(terminal_bench ${CMAKE_CURRENT_SOURCE_DIR}/terminal_bench.cpp)
target_include_directories(terminal_bench PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(terminal_bench PRIVATE console console_terminal benchmark::benchmark util
  Threads::Threads)
