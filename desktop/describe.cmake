# Writes a program's man page (help2man over its --help and --version) and
# its desktop entry, both from what the built program says of itself, so
# they never lag behind its options:
#   cmake -DPROGRAM=<built program> -DHELP2MAN=<help2man> -DGZIP=<gzip> -DSECTION=<6>
#         -DTEMPLATE=<entry.desktop.in> -DMAN=<out.6> -DENTRY=<out.desktop.in>
#         -DOPEN=<options the entry starts it with> -DCATEGORIES=<a,b> -P describe.cmake
# The man page is left compressed (MAN.gz); the entry names the program as
# @SUITE_PROGRAMS@/NAME, its folder filled in as it is installed.
foreach(input PROGRAM HELP2MAN GZIP SECTION TEMPLATE MAN ENTRY CATEGORIES)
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
  COMMAND "${HELP2MAN}" --no-info --no-discard-stderr "--section=${SECTION}"
          "--name=${first}${rest}" "--output=${MAN}" "${PROGRAM}"
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "help2man failed for ${name} (${status})")
endif()
# Compressed as Debian wants its manual pages: the most, and without the
# file's name and time, so that the same page packs to the same bytes.
execute_process(COMMAND "${GZIP}" -9 -n -f "${MAN}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip failed for ${name}.${SECTION} (${status})")
endif()

# The entry's name is the program's, capitalised (title); its comment the
# summary.
string(REPLACE "," ";" categories "${CATEGORIES};")
set(command "@SUITE_PROGRAMS@/${name}")
if(OPEN)
  string(APPEND command " ${OPEN}")
endif()
configure_file("${TEMPLATE}" "${ENTRY}" @ONLY)
