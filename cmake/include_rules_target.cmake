# The layers' include rules (cmake/include_rules.cmake) as a step of every
# build: it runs again whenever a source or header of a layer changes, and
# before the console core and the SDL video set-up are compiled, so a wrong
# include fails the build with the rule it breaks.
file(GLOB_RECURSE suite_layer_files CONFIGURE_DEPENDS
     ${PROJECT_SOURCE_DIR}/console/* ${PROJECT_SOURCE_DIR}/host/* ${PROJECT_SOURCE_DIR}/platform/sdl_video/*
     ${PROJECT_SOURCE_DIR}/platform/web_canvas/*
     ${PROJECT_SOURCE_DIR}/game/* ${PROJECT_SOURCE_DIR}/effects/* ${PROJECT_SOURCE_DIR}/flare/*
     ${PROJECT_SOURCE_DIR}/winglow/*)
list(FILTER suite_layer_files INCLUDE REGEX "\\.(h|hpp|cpp|cc)$")
set(suite_include_rules_stamp ${PROJECT_BINARY_DIR}/include_rules.stamp)
add_custom_command(
  OUTPUT ${suite_include_rules_stamp}
  COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -DSTAMP=${suite_include_rules_stamp}
          -P ${PROJECT_SOURCE_DIR}/cmake/include_rules.cmake
  DEPENDS ${suite_layer_files} ${PROJECT_SOURCE_DIR}/cmake/include_rules.cmake
  COMMENT "Checking the layers' include rules"
  VERBATIM)
add_custom_target(include_rules ALL DEPENDS ${suite_include_rules_stamp})
add_dependencies(console include_rules)
foreach(layer sdl_video web_canvas)
  if(TARGET ${layer})
    add_dependencies(${layer} include_rules)
  endif()
endforeach()
