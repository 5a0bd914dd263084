# Writes a program's screen saver configuration (XScreenSaver's XML) and its
# screen saver desktop entry, from what the built program says of itself:
#   cmake -DPROGRAM=<built program> -DXML=<out.xml> -DENTRY=<out.desktop.in>
#         -DSPEEDS=<ON for the effects>
#         -DSOURCE=<this folder> -P describe_saver.cmake
foreach(input PROGRAM XML ENTRY SOURCE)
  if(NOT DEFINED ${input})
    message(FATAL_ERROR "describe_saver.cmake: pass -D${input}=...")
  endif()
endforeach()
include(${CMAKE_CURRENT_LIST_DIR}/summary.cmake)
suite_summary("${PROGRAM}")
# The effects' pace is a choice in the screen saver's settings.
set(settings "")
if(SPEEDS)
  string(CONCAT settings
    "  <select id=\"speed\">\n"
    "    <option id=\"slow\" _label=\"Slow\" arg-set=\"--speed=slow\"/>\n"
    "    <option id=\"normal\" _label=\"Normal speed\"/>\n"
    "    <option id=\"fast\" _label=\"Fast\" arg-set=\"--speed=fast\"/>\n"
    "  </select>\n")
endif()
# The entry starts the program by its full path, filled in as it is
# installed, as the program's own entry does.
set(command "@SUITE_PROGRAMS@/${name}")
configure_file("${SOURCE}/screensaver.xml.in" "${XML}" @ONLY)
configure_file("${SOURCE}/screensaver.desktop.in" "${ENTRY}" @ONLY)
