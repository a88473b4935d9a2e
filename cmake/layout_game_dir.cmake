# Lays out the game directory: the programs, each puzzle's seven pattern files, and
# the initial records where no record files exist yet (a player's records are kept).
file(MAKE_DIRECTORY ${GAME_DIR})
file(COPY ${ZEMBRAK} ${VORLITH} ${BRENQUO} DESTINATION ${GAME_DIR}
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
file(GLOB PATTERNS ${DATA_DIR}/bigclr?.dat ${DATA_DIR}/smlclr?.dat)
if(PATTERNS)
  file(COPY ${PATTERNS} DESTINATION ${GAME_DIR})
endif()
foreach(record bigmove.dat bigclock.dat smlmove.dat smlclock.dat)
  if(NOT EXISTS ${GAME_DIR}/${record} AND EXISTS ${DATA_DIR}/initial/${record})
    file(COPY ${DATA_DIR}/initial/${record} DESTINATION ${GAME_DIR})
  endif()
endforeach()
