suite_test(save_tests SOURCES save_format_test.cpp save_file_test.cpp LIBS game)
