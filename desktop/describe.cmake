# Writes a program's man page (help2man over its --help and --version) and
# its desktop entry, both from what the built program says of itself, so
# they never lag behind its options:
#   cmake -DPROGRAM=<built program> -DHELP2MAN=<help2man> -DTEMPLATE=<entry.desktop.in>
#         -DMAN=<out.1> -DENTRY=<out.desktop> -DOPEN=<options the entry starts it with>
#         -DCATEGORIES=<a,b> -P describe.cmake
foreach(input PROGRAM HELP2MAN TEMPLATE MAN ENTRY CATEGORIES)
  if(NOT DEFINED ${input})
    message(FATAL_ERROR "describe.cmake: pass -D${input}=...")
  endif()
endforeach()
# The first line of the help says what the program is.
include(${CMAKE_CURRENT_LIST_DIR}/summary.cmake)
suite_summary("${PROGRAM}")

# A man page's name line starts in lower case ("tarnhollow - a game ...").
string(SUBSTRING "${summary}" 0 1 first)
string(SUBSTRING "${summary}" 1 -1 rest)
string(TOLOWER "${first}" first)
execute_process(
  COMMAND "${HELP2MAN}" --no-info --no-discard-stderr --section=1 "--name=${first}${rest}"
          "--output=${MAN}" "${PROGRAM}"
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "help2man failed for ${name} (${status})")
endif()

# The entry's name is the program's, capitalised (title); its comment the
# summary.
string(REPLACE "," ";" categories "${CATEGORIES};")
set(command "${name}")
if(OPEN)
  string(APPEND command " ${OPEN}")
endif()
configure_file("${TEMPLATE}" "${ENTRY}" @ONLY)
