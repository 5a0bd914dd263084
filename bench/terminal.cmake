add_executable(terminal_bench ${CMAKE_CURRENT_SOURCE_DIR}/terminal_bench.cpp)
target_link_libraries(terminal_bench PRIVATE console console_headless console_terminal benchmark::benchmark util
  Threads::Threads)
