suite_test(save_tests SOURCES save_format_test.cpp save_file_test.cpp save_test.cpp
  LIBS game console console_headless)
suite_test(save_program_tests SOURCES save_program_test.cpp LIBS game host test_support)
add_dependencies(save_program_tests tarnhollow)
