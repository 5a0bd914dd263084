# The architecture page names files; each must still be there.
add_test(NAME Docs.ArchitecturePageNamesOnlyWhatExists
         COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -DPAGE=docs/architecture.md
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/docs_test.cmake)
