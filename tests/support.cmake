# Shared by the whole-program tests of every area: running a built program,
# temporary files, reading the PNGs the programs write.
add_library(program_runner STATIC ${CMAKE_CURRENT_SOURCE_DIR}/program_runner.cpp
                                  ${CMAKE_CURRENT_SOURCE_DIR}/png_reader.cpp)
target_include_directories(program_runner PUBLIC ${PROJECT_SOURCE_DIR})
target_compile_definitions(program_runner PRIVATE SUITE_BINARY_DIR="${PROJECT_BINARY_DIR}")
target_link_libraries(program_runner PRIVATE PNG::PNG)
