# The effect programs' web build under node against their native build:
# whole runs, so it needs the effect programs built and the web preset's
# build (build/web).
add_executable(web_bench ${CMAKE_CURRENT_SOURCE_DIR}/web_bench.cpp)
target_link_libraries(web_bench PRIVATE benchmark::benchmark)
target_compile_definitions(web_bench PRIVATE SUITE_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                             SUITE_BINARY_DIR="${PROJECT_BINARY_DIR}")
add_dependencies(web_bench sodweave tidecell cinderpit dropvista emberchute snowcells)
