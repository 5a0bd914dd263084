# The effects and the flares as screen savers: each is linked into
# XScreenSaver's folder of hacks, with its configuration (which names it in
# the settings with a line on what it is, and for an effect offers its
# speeds) and the desktop entry other screen saver front-ends read.
set(SUITE_HACK_DIR ${CMAKE_INSTALL_LIBEXECDIR}/xscreensaver)
set(SUITE_SAVER_CONFIG_DIR ${CMAKE_INSTALL_DATADIR}/xscreensaver/config)
set(SUITE_SAVER_ENTRY_DIR ${CMAKE_INSTALL_DATADIR}/applications/screensavers)

function(suite_screensaver program speeds)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/screensaver)
  file(MAKE_DIRECTORY ${out})
  # A link to the program itself, relative, so that it holds wherever the
  # install is put (the program finds its modules through its own path).
  file(RELATIVE_PATH target /${SUITE_HACK_DIR} /${SUITE_PROGRAM_DIR}/${program})
  file(CREATE_LINK ${target} ${out}/${program} SYMBOLIC)
  add_custom_command(
    OUTPUT ${out}/${program}.xml ${out}/${program}.desktop.in
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${program}> -DXML=${out}/${program}.xml
            -DENTRY=${out}/${program}.desktop.in
            -DSPEEDS=${speeds}
            -DSOURCE=${CMAKE_CURRENT_SOURCE_DIR} -P ${CMAKE_CURRENT_SOURCE_DIR}/describe_saver.cmake
    DEPENDS ${program} ${CMAKE_CURRENT_SOURCE_DIR}/describe_saver.cmake
            ${CMAKE_CURRENT_SOURCE_DIR}/summary.cmake
            ${CMAKE_CURRENT_SOURCE_DIR}/screensaver.xml.in
            ${CMAKE_CURRENT_SOURCE_DIR}/screensaver.desktop.in
    COMMENT "Describing ${program} as a screen saver"
    VERBATIM)
  add_custom_target(${program}_screensaver ALL
    DEPENDS ${out}/${program}.xml ${out}/${program}.desktop.in)
  install(FILES ${out}/${program} DESTINATION ${SUITE_HACK_DIR})
  install(FILES ${out}/${program}.xml DESTINATION ${SUITE_SAVER_CONFIG_DIR})
  install(CODE "set(SUITE_PROGRAMS \"\${CMAKE_INSTALL_PREFIX}/${SUITE_PROGRAM_DIR}\")
    configure_file(\"${out}/${program}.desktop.in\" \"${out}/installed/${program}.desktop\" @ONLY)")
  install(FILES ${out}/installed/${program}.desktop DESTINATION ${SUITE_SAVER_ENTRY_DIR})
endfunction()

foreach(effect sodweave tidecell cinderpit dropvista emberchute snowcells)
  suite_screensaver(${effect} ON)
endforeach()
suite_screensaver(glarebloom OFF)
suite_screensaver(winglow OFF)
