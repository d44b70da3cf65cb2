# Runs zavo with ARGS (a ;-list) on a fresh data dir WORK, echoing its output.
file(REMOVE_RECURSE "${WORK}")
execute_process(COMMAND "${ZAVO}" ${ARGS} --data-dir "${WORK}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "zavo ${ARGS} failed with status ${rc}")
endif()
