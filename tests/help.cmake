suite_test(program_help_tests SOURCES program_help_test.cpp LIBS test_support)
add_dependencies(program_help_tests tarnhollow sodweave tidecell cinderpit dropvista emberchute
  snowcells glarebloom winglow)
