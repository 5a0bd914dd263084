# The include rules of the layers, checked over every source and header:
#   cmake -DROOT=<source tree> [-DSTAMP=<file to touch when they hold>] -P include_rules.cmake
# Fails, naming each file, line and rule, when an include runs the wrong way:
# - the console core (console/*.h, console/*.cpp) includes no SDL, no tty,
#   no standard streams, no back-end, no host and no program;
# - a back-end (console/<back-end>/) includes no program, no host and no
#   other back-end;
# - the host includes no program; a program includes no back-end and no
#   other program; the SDL video set-up and the page's canvas set-up
#   include nothing of the suite;
# - the command-line parser (getopt.h) is included by the host's sources
#   only, never by a header;
# - the effects' fast path (console/pen.h) is included by the effects and
#   the console core only;
# - no library or program includes the tests or the benchmarks, and no
#   include climbs out of its folder with "..".
# Each library's include root already keeps the headers of what it does not
# link out of reach; this check also covers system headers and relative paths.

if(NOT ROOT)
  message(FATAL_ERROR "include_rules.cmake: pass -DROOT=<source tree>")
endif()

set(backends headless terminal window canvas)
set(programs game effects flare winglow)
set(suite_headers_of_backends "console/(headless|terminal|window|canvas)/")
set(suite_headers_of_programs "(game|effects|flare|winglow)/")

# forbid(LAYER REGEX WHY): an include matching REGEX (the text between the
# brackets or quotes, with them) breaks the rule WHY in layer LAYER.
set(rules)
function(forbid layer regex why)
  set(rules ${rules} "${layer}|${regex}|${why}" PARENT_SCOPE)
endfunction()

forbid(core "^[<\"]SDL" "the console core links no SDL")
forbid(core "^<(termios|sys/ioctl|pty)\\.h>" "the console core touches no tty")
forbid(core "^<(cstdio|stdio\\.h|iostream|fstream)>" "the console core uses no standard streams")
forbid(core "^\"${suite_headers_of_backends}" "the console core knows no back-end")
forbid(core "^\"host/" "the console core knows no host")
forbid(core "^\"${suite_headers_of_programs}" "the console core knows no program")
forbid(core "^\"platform/sdl_video/" "the console core links no SDL")
forbid(backend "^\"host/" "a back-end knows no host")
forbid(backend "^\"${suite_headers_of_programs}" "a back-end knows no program")
forbid(host "^\"${suite_headers_of_programs}" "the host knows no program")
forbid(program "^\"${suite_headers_of_backends}" "a program reaches no back-end; the host chooses one")
forbid(sdl_video "^\"(console|host|game|effects|flare|winglow)/" "the SDL video set-up knows nothing of the suite")
forbid(web_canvas "^\"(console|host|game|effects|flare|winglow)/" "the page's canvas set-up knows nothing of the suite")
forbid(any "^\"(tests|bench)/" "only tests and benchmarks include their own helpers")
forbid(any "^\"(\\.\\.|/)|/\\.\\./" "an include names a folder from the top, never a way out of its own")

# The layer of a file, and the folder it owns among its layer's siblings.
function(layer_of path out_layer out_own)
  set(${out_own} "" PARENT_SCOPE)
  if(path MATCHES "^console/([^/]+)/")
    set(${out_layer} backend PARENT_SCOPE)
    set(${out_own} "console/${CMAKE_MATCH_1}/" PARENT_SCOPE)
  elseif(path MATCHES "^console/[^/]+$")
    set(${out_layer} core PARENT_SCOPE)
  elseif(path MATCHES "^host/")
    set(${out_layer} host PARENT_SCOPE)
  elseif(path MATCHES "^platform/sdl_video/")
    set(${out_layer} sdl_video PARENT_SCOPE)
  elseif(path MATCHES "^platform/web_canvas/")
    set(${out_layer} web_canvas PARENT_SCOPE)
  elseif(path MATCHES "^(game|effects|flare|winglow)/")
    set(${out_layer} program PARENT_SCOPE)
    set(${out_own} "${CMAKE_MATCH_1}/" PARENT_SCOPE)
  else()
    set(${out_layer} "" PARENT_SCOPE)
  endif()
endfunction()

file(GLOB_RECURSE files RELATIVE ${ROOT} ${ROOT}/console/* ${ROOT}/host/* ${ROOT}/platform/sdl_video/* ${ROOT}/platform/web_canvas/*
     ${ROOT}/game/* ${ROOT}/effects/* ${ROOT}/flare/* ${ROOT}/winglow/*)
list(FILTER files INCLUDE REGEX "\\.(h|hpp|cpp|cc)$")
list(SORT files)

set(broken "")
foreach(file IN LISTS files)
  layer_of("${file}" layer own)
  if(NOT layer)
    continue()
  endif()
  file(STRINGS ${ROOT}/${file} lines REGEX "^[ \t]*#[ \t]*include")
  file(READ ${ROOT}/${file} text)
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "#[ \t]*include[ \t]*([<\"][^>\"]*[>\"])")
      continue()
    endif()
    set(target "${CMAKE_MATCH_1}")
    set(why "")
    foreach(rule IN LISTS rules)
      string(REPLACE "|" ";" parts "${rule}")
      # The regex itself may hold "|"; the layer is first and the reason last.
      list(GET parts 0 rule_layer)
      list(POP_FRONT parts)
      list(POP_BACK parts rule_why)
      list(JOIN parts "|" rule_regex)
      if((rule_layer STREQUAL layer OR rule_layer STREQUAL "any") AND target MATCHES "${rule_regex}")
        set(why "${rule_why}")
        break()
      endif()
    endforeach()
    # The command-line parser stays inside the host's sources, out of the
    # headers every program's main includes.
    if(NOT why AND target STREQUAL "<getopt.h>" AND (NOT layer STREQUAL "host" OR file MATCHES "\\.h$"))
      set(why "the command-line parser stays inside the host's sources")
    endif()
    # The effects' fast path (the held pen) is theirs alone: the console's
    # own sources implement it, every other layer calls the Console.
    if(NOT why AND target STREQUAL "\"console/pen.h\"" AND NOT layer STREQUAL "core"
       AND NOT file MATCHES "^effects/")
      set(why "the held pen is the effects' fast path alone")
    endif()
    # A back-end may not include another back-end; a program no other program.
    if(NOT why AND own)
      if(layer STREQUAL "backend" AND target MATCHES "^\"(${suite_headers_of_backends})"
         AND NOT target MATCHES "^\"${own}")
        set(why "a back-end knows no other back-end")
      elseif(layer STREQUAL "program" AND target MATCHES "^\"(${suite_headers_of_programs})"
             AND NOT target MATCHES "^\"${own}")
        set(why "a program knows no other program")
      endif()
    endif()
    if(why)
      # The line's number: one more than the line ends before it.
      string(FIND "${text}" "${line}" at)
      string(SUBSTRING "${text}" 0 ${at} before)
      string(REGEX MATCHALL "\n" ends "${before}")
      list(LENGTH ends number)
      math(EXPR number "${number} + 1")
      string(APPEND broken "${file}:${number}: #include ${target}: ${why}\n")
    endif()
  endforeach()
endforeach()

if(broken)
  message(FATAL_ERROR "Includes that run the wrong way:\n${broken}")
endif()
if(STAMP)
  file(TOUCH ${STAMP})
endif()
