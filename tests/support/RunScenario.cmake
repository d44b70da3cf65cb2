# Plays one level scenario with the headless player from a fresh data dir. Lines at the top of the
# script of the form "# zavo: ARGS" add command-line arguments (for example "--progress 1").
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(STRINGS "${SCRIPT}" header REGEX "^# zavo: ")
set(extra)
foreach(line IN LISTS header)
  string(REGEX REPLACE "^# zavo: " "" args "${line}")
  separate_arguments(args UNIX_COMMAND "${args}")
  list(APPEND extra ${args})
endforeach()
execute_process(COMMAND "${ZAVO}" --headless --script "${SCRIPT}" --data-dir "${WORK}/data" --trace "${WORK}/trace.jsonl" ${extra}
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "scenario ${SCRIPT} failed with status ${rc}; trace in ${WORK}/trace.jsonl")
endif()
