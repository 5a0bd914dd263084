# suite_headers(TARGET [FOLDER folder] [HEADERS a.h b.h ...] [PRIVATE_HEADERS c.h ...])
# Gives TARGET an include root of its own in the build tree that holds only
# its own headers, at their usual "folder/file.h" paths, as links to the
# sources. The root is exported as the target's include directory, so a
# target reaches the headers of itself and of what it links, and nothing
# else: a lower layer cannot include a higher one by accident.
#   FOLDER   the headers' folder from the repository's top (default: the
#            folder of the CMakeLists.txt that calls it)
#   HEADERS  the headers' names in that folder (default: every *.h in it
#            but the private ones; a header added later is picked up when
#            the build runs)
#   PRIVATE_HEADERS  the folder's internals: headers only the target's own
#            sources include, in a root of their own that only the target
#            itself reaches (not what links it, not the tests)
# The headers form the target's public header set, so each of them can be
# compiled alone (the all_verify_interface_header_sets target).
function(suite_headers target)
  cmake_parse_arguments(ARG "" "FOLDER" "HEADERS;PRIVATE_HEADERS" ${ARGN})
  if(NOT ARG_FOLDER)
    file(RELATIVE_PATH ARG_FOLDER ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  set(sources ${PROJECT_SOURCE_DIR}/${ARG_FOLDER})
  if(NOT ARG_HEADERS)
    file(GLOB ARG_HEADERS CONFIGURE_DEPENDS RELATIVE ${sources} ${sources}/*.h)
    if(ARG_PRIVATE_HEADERS)
      list(REMOVE_ITEM ARG_HEADERS ${ARG_PRIVATE_HEADERS})
    endif()
  endif()
  set(private_root ${PROJECT_BINARY_DIR}/include_private/${target})
  file(REMOVE_RECURSE ${private_root})
  if(ARG_PRIVATE_HEADERS)
    file(MAKE_DIRECTORY ${private_root}/${ARG_FOLDER})
    foreach(header IN LISTS ARG_PRIVATE_HEADERS)
      if(NOT EXISTS ${sources}/${header})
        message(FATAL_ERROR "suite_headers(${target}): there is no ${ARG_FOLDER}/${header}")
      endif()
      file(CREATE_LINK ${sources}/${header} ${private_root}/${ARG_FOLDER}/${header} SYMBOLIC)
    endforeach()
    target_include_directories(${target} PRIVATE ${private_root})
  endif()
  set(root ${PROJECT_BINARY_DIR}/include/${target})
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root}/${ARG_FOLDER})
  set(links)
  foreach(header IN LISTS ARG_HEADERS)
    if(NOT EXISTS ${sources}/${header})
      message(FATAL_ERROR "suite_headers(${target}): there is no ${ARG_FOLDER}/${header}")
    endif()
    file(CREATE_LINK ${sources}/${header} ${root}/${ARG_FOLDER}/${header} SYMBOLIC)
    list(APPEND links ${root}/${ARG_FOLDER}/${header})
  endforeach()
  get_target_property(type ${target} TYPE)
  set(scope PUBLIC)
  if(type STREQUAL "INTERFACE_LIBRARY")
    set(scope INTERFACE)
  elseif(type STREQUAL "EXECUTABLE")
    set(scope PRIVATE)
  endif()
  if(scope STREQUAL "PRIVATE")
    target_include_directories(${target} PRIVATE ${root})
  else()
    target_sources(${target} ${scope} FILE_SET HEADERS BASE_DIRS ${root} FILES ${links})
  endif()
endfunction()
