# `cpack` in a build folder makes a Debian package of the same install as
# `cmake --install` (the programs and, with SUITE_DESKTOP, their man pages,
# desktop entries and icons). dpkg-shlibdeps reads the programs to declare
# the libraries they need at run time, so the list follows what they link.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pcsuite)
set(CPACK_PACKAGE_CONTACT "Suite Developer <dev@example.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "DOS-era role-playing game, text-mode effects and lens flares")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "tarnhollow, a turn-based role-playing game on a 40 x 25 character screen;
sodweave, tidecell, cinderpit, dropvista, emberchute and snowcells, text-mode
effects that paint bands of block and shade glyphs; glarebloom and winglow,
lens flares. Each shows itself in a window or in a terminal.")
# A game and eight demos to watch: Debian's games, so all nine are in
# /usr/games and their manual pages in section 6 (cmake/suite_module.cmake).
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
include(CPack)
