suite_test(effects_tests SOURCES effects_test.cpp LIBS effects console)
