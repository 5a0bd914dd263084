suite_test(flare_tests
  SOURCES flare_sprites_test.cpp flare_graphics_test.cpp flare_animation_test.cpp
  LIBS flare)
suite_test(flare_program_tests SOURCES flare_program_test.cpp LIBS program_runner)
add_dependencies(flare_program_tests glarebloom)
