# The install and its Debian package, made from this build: one test, since
# it installs and packs everything once.
if(SUITE_DESKTOP)
  add_test(NAME Install.ProgramsManPagesEntriesIconsAndPackage
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/install_test.sh ${PROJECT_BINARY_DIR})
endif()
