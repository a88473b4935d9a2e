# Installation: the programs in a private directory, the pattern files and the
# initial records in the data directory, and on the PATH a launcher that gives
# each player a game directory of their own.
include(GNUInstallDirs)

set(TESSELMORAVINE_PROGRAM_DIR ${CMAKE_INSTALL_LIBEXECDIR}/tesselmoravine)
set(TESSELMORAVINE_DATA_DIR ${CMAKE_INSTALL_DATADIR}/tesselmoravine)

# The launcher finds the rest from its own directory. The directories are
# relative to the prefix (unless set absolute), so these relative paths hold for
# any prefix given at install time and under DESTDIR.
file(RELATIVE_PATH TESSELMORAVINE_PROGRAMS_FROM_BIN
     ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBEXECDIR}/tesselmoravine)
file(RELATIVE_PATH TESSELMORAVINE_DATA_FROM_BIN
     ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/tesselmoravine)

configure_file(${CMAKE_SOURCE_DIR}/packaging/tesselmoravine.in
               ${CMAKE_BINARY_DIR}/packaging/tesselmoravine @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/tesselmoravine.6.in
               ${CMAKE_BINARY_DIR}/packaging/tesselmoravine.6 @ONLY)

install(TARGETS zembrak vorlith brenquo RUNTIME DESTINATION ${TESSELMORAVINE_PROGRAM_DIR})
# The window front end, beside the programs it hosts (tesselmoravine --window).
if(TARGET tesselmoravine-window)
  install(TARGETS tesselmoravine-window RUNTIME DESTINATION ${TESSELMORAVINE_PROGRAM_DIR})
endif()
# Each puzzle's seven pattern files and its two initial records.
foreach(puzzle big sml)
  set(patterns)
  foreach(n RANGE 1 7)
    list(APPEND patterns ${CMAKE_SOURCE_DIR}/data/${puzzle}clr${n}.dat)
  endforeach()
  install(FILES ${patterns} DESTINATION ${TESSELMORAVINE_DATA_DIR})
  install(FILES ${CMAKE_SOURCE_DIR}/data/initial/${puzzle}move.dat ${CMAKE_SOURCE_DIR}/data/initial/${puzzle}clock.dat
          DESTINATION ${TESSELMORAVINE_DATA_DIR}/initial)
endforeach()
install(PROGRAMS ${CMAKE_BINARY_DIR}/packaging/tesselmoravine DESTINATION ${CMAKE_INSTALL_BINDIR})
# Manual pages are installed compressed, without a name or time stamp inside.
find_program(GZIP_PROGRAM gzip)
if(GZIP_PROGRAM)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/tesselmoravine.6.gz
    COMMAND ${GZIP_PROGRAM} -9 -n -k -f tesselmoravine.6
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/packaging
    DEPENDS ${CMAKE_BINARY_DIR}/packaging/tesselmoravine.6)
  add_custom_target(manpage ALL DEPENDS ${CMAKE_BINARY_DIR}/packaging/tesselmoravine.6.gz)
  install(FILES ${CMAKE_BINARY_DIR}/packaging/tesselmoravine.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
else()
  install(FILES ${CMAKE_BINARY_DIR}/packaging/tesselmoravine.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
endif()
install(FILES ${CMAKE_SOURCE_DIR}/packaging/tesselmoravine.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The licence, in the place Debian looks for a package's copyright file.
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tesselmoravine)
