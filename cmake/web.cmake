# The browser build, with Debian's emscripten. Every library compiles to
# WebAssembly from the same sources; each program is linked twice: for the
# page (a module the page starts on a canvas, saves in the browser's
# storage) and for node (the same code on the real file system, for tests).

# The console's end of a run is an exception, so exceptions must work; the
# blocking waits (a key, the retrace, a present) stay blocking loops and
# give the browser its turn through asyncify. The game's calls go deep, so
# the stack asyncify saves them on is larger than its default.
#
# Asyncify rewrites every function that may be on the stack while the
# browser has its turn, and it counts every call through a pointer or under
# an exception handler as one that may get there. page/asyncify_remove.txt
# names what never is on the stack then: the command line's parsing (done
# before the program starts); the standard library's strings and
# exceptions, and the C library's formatting and buffered writes (which call
# no code of ours, and whose writes never wait: only a file's sync does);
# and the console's break and error, which end the run.
add_compile_options(-fexceptions)
add_link_options(-fexceptions -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
                 -sASYNCIFY_REMOVE=@${PROJECT_SOURCE_DIR}/page/asyncify_remove.txt
                 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1)

# The linker's JavaScript optimiser needs acorn, which Debian keeps in its
# own node folder.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)

# suite_web_small(TARGET) builds a library for size rather than speed: the
# game, the command line and the rest that waits for the player more than it
# computes, so that the page downloads less. What the effects and the flares
# run in their loops stays optimised for speed.
function(suite_web_small target)
  target_compile_options(${target} PRIVATE -Os)
endfunction()

set(SUITE_WEB_SITE ${PROJECT_BINARY_DIR}/site CACHE INTERNAL "")
set(SUITE_WEB_NODE ${PROJECT_BINARY_DIR}/node CACHE INTERNAL "")

# suite_web_program(TARGET OUTPUT) links TARGET's objects a second time for
# node as node/OUTPUT.js, and puts the page's link into the site as
# OUTPUT.js and OUTPUT.wasm.
function(suite_web_program target output)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${output} SUFFIX ".js"
                                             RUNTIME_OUTPUT_DIRECTORY ${SUITE_WEB_SITE})
  target_link_options(${target} PRIVATE -sENVIRONMENT=web -sMODULARIZE=1
                      --js-library=${PROJECT_SOURCE_DIR}/page/flush_errors.js
                      -sEXPORT_NAME=start_${output}
                      "-sEXPORTED_RUNTIME_METHODS=[FS,addRunDependency,removeRunDependency,UTF8ToString,stringToUTF8,lengthBytesUTF8,HEAPU8]")
  get_target_property(sources ${target} SOURCES)
  get_target_property(libraries ${target} LINK_LIBRARIES)
  get_target_property(definitions ${target} COMPILE_DEFINITIONS)
  add_executable(${target}_node ${sources})
  target_link_libraries(${target}_node PRIVATE ${libraries})
  if(definitions)
    target_compile_definitions(${target}_node PRIVATE ${definitions})
  endif()
  set_target_properties(${target}_node PROPERTIES OUTPUT_NAME ${output} SUFFIX ".js"
                                                  RUNTIME_OUTPUT_DIRECTORY ${SUITE_WEB_NODE})
  target_link_options(${target}_node PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sSINGLE_FILE=1
                      --js-library=${PROJECT_SOURCE_DIR}/page/node_fsync.js)
  set_property(TARGET ${target}_node APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/page/node_fsync.js
                                                        ${PROJECT_SOURCE_DIR}/page/asyncify_remove.txt)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/page/asyncify_remove.txt
                                                   ${PROJECT_SOURCE_DIR}/page/flush_errors.js)
endfunction()
