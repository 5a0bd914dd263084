# suite_test(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2)
# One GoogleTest program, registered with CTest test by test. Whole-program
# tests find the built programs through SUITE_BIN_<program> definitions.
# A test reaches the headers of what it links and the tests' own headers
# (test_headers, tests/support.cmake).
function(suite_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} test_headers GTest::gtest GTest::gtest_main
                                        GTest::gmock)
  target_compile_definitions(${name} PRIVATE SUITE_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                             SUITE_BINARY_DIR="${PROJECT_BINARY_DIR}")
  # Under the sanitizers, leaks inside system libraries are not ours to fix.
  gtest_discover_tests(
    ${name} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp")
endfunction()
