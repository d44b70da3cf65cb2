# Every outcome of every level on screen: each level's scenario (level_NN.script here) takes every
# wrong option with its failure, the rescue and the option after it, and the right ones to the
# win; some open the rate popup and the level selection on the way. zavo plays each in the window
# on the offscreen video driver with --shots, which pictures and checks all of it (WORK/LNN/
# checks.jsonl); a level fails on any problem that KNOWN does not list as the story's own, of a
# kind neither in LENIENT nor among the kinds LOOSE lets it off ("8:sight": a level still short of
# a check), or when its wrong options' failures and its win were not pictured.
file(REMOVE_RECURSE "${WORK}")
set(ENV{SDL_VIDEODRIVER} offscreen)
set(ENV{SDL_AUDIODRIVER} dummy)
file(GLOB scripts "${LEVELS}/level_*.script")
list(SORT scripts)
set(failed)
foreach(script IN LISTS scripts)
  get_filename_component(name "${script}" NAME_WE)
  string(REPLACE "level_" "L" level "${name}")
  # The first line says how the level starts: "# zavo: --progress 3".
  file(STRINGS "${script}" first LIMIT_COUNT 1)
  string(REGEX REPLACE "^# zavo: *" "" args "${first}")
  separate_arguments(args UNIX_COMMAND "${args}")
  string(REGEX REPLACE "^L0?" "" number "${level}")
  set(lenient "${LENIENT}")
  string(REPLACE "|" ";" loose "${LOOSE}")
  foreach(entry IN LISTS loose)
    if(entry MATCHES "^${number}:(.+)$")
      set(lenient "${lenient},${CMAKE_MATCH_1}")
    endif()
  endforeach()
  execute_process(COMMAND "${ZAVO}" ${args} --script "${script}" --shots "${WORK}/${level}" --data-dir "${WORK}/data-${level}"
                          --shots-lenient "${lenient}" --shots-known "${KNOWN}"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REGEX MATCH "shots: [^\n]*" summary "${out}")
  message("${name}: ${summary}")
  if(NOT rc EQUAL 0)
    message("${err}")
    list(APPEND failed "${name} (status ${rc})")
    continue()
  endif()
  # Every wrong option played was pictured failing, and the level was won.
  file(GLOB wrong RELATIVE "${WORK}/${level}" "${WORK}/${level}/*_wrong.png")
  foreach(w IN LISTS wrong)
    string(REPLACE "_wrong.png" "_failure.png" f "${w}")
    if(NOT EXISTS "${WORK}/${level}/${f}")
      list(APPEND failed "${name} (no ${f})")
    endif()
  endforeach()
  if(NOT EXISTS "${WORK}/${level}/${level}_win.png")
    list(APPEND failed "${name} (no ${level}_win.png)")
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "screenshot series of the level scenarios failed: ${failed} (see ${WORK})")
endif()
message(STATUS "screenshots in ${WORK}")
