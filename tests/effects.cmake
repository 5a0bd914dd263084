suite_test(effects_tests SOURCES effects_test.cpp LIBS effects console)

suite_test(effects_program_tests SOURCES effects_program_test.cpp
  LIBS effects console host program_runner)
add_dependencies(effects_program_tests sodweave tidecell cinderpit dropvista emberchute snowcells)
