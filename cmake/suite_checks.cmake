# suite_checks(TARGET): the compiler's checks of a target built from the
# suite's own sources: -Wall -Wextra, and with SUITE_WERROR (the presets,
# CI) every warning an error.
#
# suite_checks_everywhere(): suite_checks on every such target of the
# build, called once at the end of the top CMakeLists.txt, so that a new
# target has the checks without a line of its own. A target that must
# build without them (a vendored source, say) sets its SUITE_CHECKS
# property to OFF.
function(suite_checks target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  # GCC 12 misreads its own std::string code once it inlines deeply (-O3)
  # and warns of overlapping copies that cannot happen, even for
  # `text = "x"` (-Wrestrict, GCC bug 105329): the warning says nothing of
  # the code there.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  if(SUITE_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

function(suite_checks_everywhere)
  set(folders ${PROJECT_SOURCE_DIR})
  while(folders)
    list(POP_FRONT folders folder)
    get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    list(APPEND folders ${subfolders})
    get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      get_target_property(wanted ${target} SUITE_CHECKS)
      # Interface libraries compile nothing; custom targets run commands.
      if(type MATCHES "^(INTERFACE_LIBRARY|UTILITY|GLOBAL_TARGET)$" OR wanted STREQUAL "OFF")
        continue()
      endif()
      suite_checks(${target})
    endforeach()
  endwhile()
endfunction()
