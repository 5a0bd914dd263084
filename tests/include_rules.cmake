# The include-rule check of the layers, run on a table of planted includes.
add_test(NAME IncludeRules.PlantedIncludes
         COMMAND ${CMAKE_COMMAND} -DCHECK=${PROJECT_SOURCE_DIR}/cmake/include_rules.cmake
                 -DWORK=${CMAKE_CURRENT_BINARY_DIR}/include_rules_test
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/include_rules_test.cmake)
