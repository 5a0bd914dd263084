suite_test(game_tests
  SOURCES game_rules_test.cpp game_screen_test.cpp game_world_test.cpp
  LIBS game console console_headless)
suite_test(game_program_tests SOURCES game_program_test.cpp LIBS console host test_support)
add_dependencies(game_program_tests tarnhollow)
