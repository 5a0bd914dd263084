suite_test(window_tests
  SOURCES window_events_test.cpp window_viewport_test.cpp
          window_display_test.cpp
  LIBS console_window console sdl_video test_support)
add_dependencies(window_tests snowcells winglow)
suite_test(window_xvfb_test SOURCES window_xvfb_test.cpp LIBS test_support)
add_dependencies(window_xvfb_test snowcells glarebloom tarnhollow winglow)
suite_test(render_tests SOURCES render_test.cpp render_screenshot_test.cpp
  LIBS console host test_support)
add_dependencies(render_tests snowcells)
# The effects and the flares as screen savers, on Xvfb with XScreenSaver.
suite_test(saver_xvfb_test SOURCES saver_xvfb_test.cpp LIBS test_support)
# Where a program looks for its modules, below its folder's parent: a copy
# of a program for another user lays them out the same way.
target_compile_definitions(saver_xvfb_test PRIVATE SUITE_MODULE_DIR="${SUITE_MODULE_DIR}")
add_dependencies(saver_xvfb_test sodweave tidecell cinderpit dropvista emberchute snowcells
  glarebloom winglow)
