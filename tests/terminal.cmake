# The terminal back-end: the input decoder and the frame encoder without a
# terminal, the whole back-end in pseudo-terminals.
suite_test(terminal_input_test SOURCES terminal_input_test.cpp LIBS console_terminal)
suite_test(terminal_frame_test SOURCES terminal_frame_test.cpp LIBS console_terminal console_headless)

add_executable(terminal_probe terminal_probe.cpp)
target_link_libraries(terminal_probe PRIVATE console_terminal)

suite_test(terminal_pty_test SOURCES terminal_pty_test.cpp
  LIBS console_terminal console_headless host test_support util Threads::Threads)
add_dependencies(terminal_pty_test snowcells tarnhollow cinderpit glarebloom terminal_probe)
