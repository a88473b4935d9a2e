# Writes the browser runner's case names, one a line, to OUTPUT (cmake -P, from
# the build): the list CTest registers one test per name from.
execute_process(COMMAND ${NODE} ${RUNNER} --list OUTPUT_FILE ${OUTPUT}.new RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE ${OUTPUT}.new)
  message(FATAL_ERROR "${RUNNER} --list failed: ${status}")
endif()
file(RENAME ${OUTPUT}.new ${OUTPUT})
