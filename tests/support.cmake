# The helpers that several test programs share, and the benchmarks too:
# running a built program, temporary files, reading the PNGs the programs
# write, running a program body headless for an exact number of passes, an
# X server of a test's own.
set(shared_test_headers program_runner.h png_reader.h headless_run.h x_session.h)
add_library(test_support STATIC ${CMAKE_CURRENT_LIST_DIR}/program_runner.cpp
                                ${CMAKE_CURRENT_LIST_DIR}/png_reader.cpp
                                ${CMAKE_CURRENT_LIST_DIR}/x_session.cpp)
suite_headers(test_support FOLDER tests HEADERS ${shared_test_headers})
target_compile_definitions(test_support PRIVATE SUITE_BINARY_DIR="${PROJECT_BINARY_DIR}")
target_link_libraries(test_support PUBLIC console_headless PRIVATE host host_png)

# The tests' own headers (fixtures, made-up events), for test programs only;
# each one needs the libraries of what it sets up, so they are not compiled
# alone.
file(GLOB local_test_headers CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_LIST_DIR}
     ${CMAKE_CURRENT_LIST_DIR}/*.h)
list(REMOVE_ITEM local_test_headers ${shared_test_headers})
add_library(test_headers INTERFACE)
suite_headers(test_headers FOLDER tests HEADERS ${local_test_headers})
set_target_properties(test_headers PROPERTIES VERIFY_INTERFACE_HEADER_SETS OFF)
