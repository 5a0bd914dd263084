# Plants one include at a time in an otherwise empty tree and runs the
# include-rule check on it: each wrong-way include must fail the check, and
# each allowed one must pass it.
#   cmake -DCHECK=<include_rules.cmake> -DWORK=<scratch folder> -P include_rules_test.cmake

# case(EXPECTED FILE INCLUDE): EXPECTED is "fails" or "passes".
set(cases
  "fails|console/numeric.cpp|<SDL.h>"
  "fails|console/console.h|<SDL2/SDL_events.h>"
  "fails|console/console.cpp|<termios.h>"
  "fails|console/key_script.cpp|<cstdio>"
  "fails|console/clock.cpp|<iostream>"
  "fails|console/render.cpp|\"host/run.h\""
  "fails|console/console.cpp|\"console/terminal/terminal_display.h\""
  "fails|console/palette.cpp|\"game/state.h\""
  "fails|console/terminal/cell_picture.cpp|\"game/state.h\""
  "fails|console/window/events.cpp|\"host/options.h\""
  "fails|console/window/picture.cpp|\"console/terminal/cell_picture.h\""
  "fails|console/headless/headless_display.h|\"effects/effects.h\""
  "fails|host/run.cpp|\"game/game.h\""
  "fails|game/town.cpp|\"console/terminal/terminal_display.h\""
  "fails|winglow/frame.cpp|\"console/window/sdl_display.h\""
  "fails|effects/main.cpp|\"console/headless/headless_display.h\""
  "fails|flare/main.cpp|\"game/state.h\""
  "fails|effects/programs.cpp|\"../host/run.h\""
  "fails|game/save.cpp|\"tests/game_fixture.h\""
  "fails|platform/sdl_video/video_driver.cpp|\"console/console.h\""
  "fails|host/options.h|<getopt.h>"
  "fails|winglow/main.cpp|<getopt.h>"
  "passes|host/option_table.cpp|<getopt.h>"
  "passes|console/numeric.cpp|<sstream>"
  "passes|console/console.cpp|\"console/screen.h\""
  "passes|console/terminal/tty_session.cpp|<termios.h>"
  "passes|console/terminal/cell_picture.cpp|\"console/terminal/colours.h\""
  "passes|console/window/sdl_display.cpp|<SDL.h>"
  "passes|console/window/sdl_display.cpp|\"platform/sdl_video/video_driver.h\""
  "passes|host/run.cpp|\"console/terminal/terminal_display.h\""
  "passes|game/main.cpp|\"host/run.h\""
  "passes|game/town.cpp|\"game/state.h\""
  "passes|winglow/frame.cpp|<SDL2/SDL.h>"
  "passes|winglow/frame.cpp|\"platform/sdl_video/video_driver.h\""
  "passes|effects/effects.h|\"console/console.h\""
  "fails|game/screen.cpp|\"console/pen.h\""
  "fails|flare/graphics.h|\"console/pen.h\""
  "fails|host/run.cpp|\"console/pen.h\""
  "fails|console/window/sdl_display.cpp|\"console/pen.h\""
  "passes|effects/step_machine.h|\"console/pen.h\""
  "passes|console/console.cpp|\"console/pen.h\"")

set(failures "")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 expected)
  list(GET parts 1 file)
  list(GET parts 2 include)
  set(root ${WORK}/tree)
  file(REMOVE_RECURSE ${root})
  get_filename_component(folder ${root}/${file} DIRECTORY)
  file(MAKE_DIRECTORY ${folder})
  file(WRITE ${root}/${file} "// planted\n#include <string>\n#include ${include}\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${root} -P ${CHECK}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(status EQUAL 0)
    set(got passes)
  else()
    set(got fails)
    # A failure names the file and the line of the include.
    if(NOT err MATCHES "${file}:3: #include")
      string(APPEND failures "  ${file} with #include ${include}: failed without naming ${file}:3\n${err}\n")
    endif()
  endif()
  if(NOT got STREQUAL expected)
    string(APPEND failures "  ${file} with #include ${include}: ${got}, should have ${expected}\n")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK}/tree)
if(failures)
  message(FATAL_ERROR "The include-rule check got these wrong:\n${failures}")
endif()
