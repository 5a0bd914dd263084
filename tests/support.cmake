# Shared by the whole-program tests of every area.
add_library(program_runner STATIC ${CMAKE_CURRENT_SOURCE_DIR}/program_runner.cpp)
target_include_directories(program_runner PUBLIC ${PROJECT_SOURCE_DIR})
target_compile_definitions(program_runner PRIVATE SUITE_BINARY_DIR="${PROJECT_BINARY_DIR}")
