suite_test(flare_tests
  SOURCES flare_sprites_test.cpp flare_graphics_test.cpp flare_animation_test.cpp
  LIBS flare console_headless)
suite_test(flare_program_tests SOURCES flare_program_test.cpp LIBS test_support)
add_dependencies(flare_program_tests glarebloom)
