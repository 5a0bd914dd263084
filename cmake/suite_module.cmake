# suite_module(TARGET FILE SOURCES...)
# A module of the suite: a shared object named FILE (say suite-png.so) that a
# program loads only when it needs it (host/module.h), so that a run without
# it never loads its libraries. The build lays the modules out as an install
# does, in lib/suite beside the programs' folders; only the module's entry
# points are visible, and the static libraries inside it are built as
# position-independent code for that (pass them with
# suite_module_libraries).
include(GNUInstallDirs)
set(SUITE_MODULE_DIR ${CMAKE_INSTALL_LIBDIR}/suite)
set(SUITE_MODULE_BUILD_DIR ${PROJECT_BINARY_DIR}/${SUITE_MODULE_DIR})

function(suite_module target file)
  add_library(${target} MODULE ${ARGN})
  string(REGEX REPLACE "\\.so$" "" name ${file})
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${name} PREFIX "" SUFFIX ".so"
    LIBRARY_OUTPUT_DIRECTORY ${SUITE_MODULE_BUILD_DIR} CXX_VISIBILITY_PRESET hidden)
  install(TARGETS ${target} LIBRARY DESTINATION ${SUITE_MODULE_DIR})
endfunction()

# suite_module_libraries(TARGET LIBRARIES...): links the static LIBRARIES into
# the module TARGET, built as position-independent code.
function(suite_module_libraries target)
  set_target_properties(${ARGN} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  target_link_libraries(${target} PRIVATE ${ARGN})
endfunction()
