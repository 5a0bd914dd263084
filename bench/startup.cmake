# Each program's headless run to its first dump, as whole processes, against
# a C++ program that does nothing, built the same way.
add_executable(startup_baseline ${CMAKE_CURRENT_SOURCE_DIR}/startup_baseline.cpp)
add_executable(startup_launcher ${CMAKE_CURRENT_SOURCE_DIR}/startup_launcher.cpp)
add_executable(startup_bench ${CMAKE_CURRENT_SOURCE_DIR}/startup_bench.cpp)
target_link_libraries(startup_bench PRIVATE benchmark::benchmark)
target_compile_definitions(startup_bench PRIVATE SUITE_BINARY_DIR="${PROJECT_BINARY_DIR}")
add_dependencies(startup_bench startup_baseline startup_launcher sodweave tidecell cinderpit dropvista emberchute
                 snowcells tarnhollow glarebloom winglow)
