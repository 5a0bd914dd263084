suite_test(game_rules_tests
  SOURCES combat_test.cpp encounters_test.cpp spells_test.cpp town_test.cpp
  LIBS game console console_headless)
suite_test(game_rules_program_tests
  SOURCES combat_program_test.cpp town_program_test.cpp
  LIBS console host test_support)
add_dependencies(game_rules_program_tests tarnhollow)
