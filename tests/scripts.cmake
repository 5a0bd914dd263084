# The scripts of scripts/, run as a user runs them.
add_test(NAME PlayScript.HelpListAndUnknownPrograms
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/play_script_test.sh ${PROJECT_SOURCE_DIR}/scripts/play)
