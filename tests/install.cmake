# The install and its Debian package, made from this build: one test, since
# it installs and packs everything once.
if(SUITE_DESKTOP)
  add_test(NAME Install.ProgramsManPagesEntriesIconsAndPackage
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/install_test.sh ${PROJECT_BINARY_DIR})
  # Skipped, with its reason, where lintian is not installed; CI installs it
  # (scripts/test-packages.txt).
  add_test(NAME Install.PackageIsLintianClean
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/lintian_test.sh ${PROJECT_BINARY_DIR})
  set_tests_properties(Install.PackageIsLintianClean PROPERTIES SKIP_RETURN_CODE 77)
  # Both install this build (cpack installs it too), and an install writes
  # into the build folder: one at a time.
  set_tests_properties(Install.ProgramsManPagesEntriesIconsAndPackage Install.PackageIsLintianClean
                       PROPERTIES RESOURCE_LOCK suite_install)
endif()
