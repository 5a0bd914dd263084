suite_test(game_rules_tests
  SOURCES combat_test.cpp encounters_test.cpp spells_test.cpp town_test.cpp
  LIBS game console)
