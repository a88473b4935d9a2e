# The Debian package (cpack -G DEB), built from the install rules. Its library
# dependencies are worked out by dpkg-shlibdeps from the programs themselves.
set(CPACK_PACKAGE_NAME tesselmoravine)
set(CPACK_PACKAGE_VENDOR "The TESSELMORAVINE team")
set(CPACK_PACKAGE_CONTACT "TESSELMORAVINE maintainers <maintainers@tesselmoravine.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "colour text-mode sliding-square puzzles for the terminal")
set(CPACK_PACKAGE_DESCRIPTION
    "DOS colour text-mode puzzle games brought to the Linux terminal: the chunky
40-column screen, the sixteen colours, the blinking, the speaker's tones and
the record files, as they were. A menu starts the large puzzle, a 5x5 picture
of coloured squares and a hole to slide back into place, with a move count, a
clock and records for fewest moves and fastest time, or the small puzzle, the
same game on a 3x3 board of big squares with records of its own.")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window reads its VGA font, default8x16, from console-data at run time.
if(TARGET tesselmoravine-window)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "console-data")
endif()
include(CPack)
