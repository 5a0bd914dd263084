# winglow: pixel library, row converters, the SDL2 frame, the flare, and
# whole-program runs on the memory surface.
suite_test(winglow_pixels_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/winglow_pixels_test.cpp
           LIBS winglow_pixels)
suite_test(winglow_rows_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/winglow_rows_test.cpp
           LIBS winglow_rows)
suite_test(winglow_flare_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/winglow_flare_test.cpp
           LIBS winglow_flare)
suite_test(winglow_frame_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/winglow_frame_test.cpp
           LIBS winglow_frame SDL2::SDL2)
suite_test(winglow_program_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/winglow_program_test.cpp
           LIBS test_support winglow_rows)
add_dependencies(winglow_program_test winglow)
