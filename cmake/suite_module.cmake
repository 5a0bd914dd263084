# suite_module(TARGET FILE SOURCES...)
# A module of the suite: a shared object named FILE (say suite-png.so) that a
# program loads only when it needs it (host/module.h), so that a run without
# it never loads its libraries. A program finds its modules from its own
# place only: SUITE_MODULE_DIR under its folder's parent. The install puts
# the programs one folder below the prefix (SUITE_PROGRAM_DIR) and the
# modules in SUITE_MODULE_DIR, and the build lays them out the same way
# (each program one folder below the build folder, the modules in
# build/<preset>/SUITE_MODULE_DIR), so that both find them alike and no
# program holds a path of the build machine. Only the module's entry points
# are visible, and the static libraries inside it are built as
# position-independent code for that (pass them with
# suite_module_libraries).
include(GNUInstallDirs)
# The package's private folder (Debian's /usr/lib/<package>), and a folder
# below it: the loader's search path never holds it, so the package needs
# no ldconfig call (which CPack adds for libraries directly under lib/).
set(SUITE_MODULE_DIR ${CMAKE_INSTALL_LIBDIR}/${PROJECT_NAME}/modules)
set(SUITE_MODULE_BUILD_DIR ${PROJECT_BINARY_DIR}/${SUITE_MODULE_DIR})
# The nine programs are amusements, a game and eight demos to watch, which
# Debian files under games: programs in games/, manual pages in section 6.
set(SUITE_PROGRAM_DIR games)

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
