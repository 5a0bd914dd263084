suite_test(effects_tests SOURCES effects_test.cpp LIBS effects console test_support)

suite_test(effects_program_tests SOURCES effects_program_test.cpp
  LIBS effects console host test_support)
add_dependencies(effects_program_tests sodweave tidecell cinderpit dropvista emberchute snowcells)
suite_test(snowcells_tests SOURCES snowcells_test.cpp LIBS console test_support)
add_dependencies(snowcells_tests snowcells)
