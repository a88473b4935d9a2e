# The game directory `make play` lays out: the three programs, both puzzles'
# pattern files and the initial records; on a second layout a player's records
# are kept and only missing ones are put back.
#   cmake -DLAYOUT=... -DDATA_DIR=... -DWORK=... -DZEMBRAK=... -DVORLITH=... -DBRENQUO=... -P layout_test.cmake
file(REMOVE_RECURSE ${WORK})
set(GAME ${WORK}/game)

function(lay_out)
  execute_process(COMMAND ${CMAKE_COMMAND} -DGAME_DIR=${GAME} -DDATA_DIR=${DATA_DIR} -DZEMBRAK=${ZEMBRAK}
                          -DVORLITH=${VORLITH} -DBRENQUO=${BRENQUO} -P ${LAYOUT}
                  RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "laying out the game directory failed")
  endif()
endfunction()

function(expect_same name source)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${GAME}/${name} ${source} RESULT_VARIABLE differs)
  if(NOT differs EQUAL 0)
    message(FATAL_ERROR "${name} is not ${source}")
  endif()
endfunction()

lay_out()
foreach(program zembrak vorlith brenquo)
  if(NOT EXISTS ${GAME}/${program} OR IS_DIRECTORY ${GAME}/${program})
    message(FATAL_ERROR "${program} is missing from the game directory")
  endif()
endforeach()
foreach(n RANGE 1 7)
  expect_same(bigclr${n}.dat ${DATA_DIR}/bigclr${n}.dat)
  expect_same(smlclr${n}.dat ${DATA_DIR}/smlclr${n}.dat)
endforeach()
foreach(record bigmove.dat bigclock.dat smlmove.dat smlclock.dat)
  expect_same(${record} ${DATA_DIR}/initial/${record})
endforeach()

# A player's small moves record and large time record; a lost small time record.
file(WRITE ${GAME}/smlmove.dat "AB  ")
file(WRITE ${GAME}/bigclock.dat "03:21")
file(REMOVE ${GAME}/smlclock.dat)
lay_out()
foreach(pair "smlmove.dat=AB  " "bigclock.dat=03:21")
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 name)
  list(GET pair 1 want)
  file(READ ${GAME}/${name} kept)
  if(NOT kept STREQUAL want)
    message(FATAL_ERROR "the player's ${name} was replaced: '${kept}'")
  endif()
endforeach()
expect_same(smlclock.dat ${DATA_DIR}/initial/smlclock.dat)
expect_same(bigmove.dat ${DATA_DIR}/initial/bigmove.dat)
