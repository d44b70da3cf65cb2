# Plays one level scenario with the headless player from a fresh data dir.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
execute_process(COMMAND "${ZAVO}" --headless --script "${SCRIPT}" --data-dir "${WORK}/data" --trace "${WORK}/trace.jsonl"
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "scenario ${SCRIPT} failed with status ${rc}; trace in ${WORK}/trace.jsonl")
endif()
