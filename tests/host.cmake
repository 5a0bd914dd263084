# The host: the screen dump and its reader, and the command line and the run
# through whole programs.
suite_test(host_tests SOURCES command_line_test.cpp dump_test.cpp host_test.cpp key_file_test.cpp
  run_files_test.cpp paths_test.cpp
  LIBS host console console_headless test_support)
add_dependencies(host_tests snowcells tarnhollow sodweave glarebloom winglow)
