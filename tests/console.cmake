suite_test(console_tests
  SOURCES numeric_test.cpp utf8_test.cpp console_test.cpp forwarding_display_test.cpp key_script_test.cpp script_display_test.cpp type_ahead_test.cpp recording_display_test.cpp paced_keys_test.cpp headless_display_test.cpp frame_blend_test.cpp pixel_picture_test.cpp palette_test.cpp
          key_help_test.cpp
  LIBS console console_headless)
