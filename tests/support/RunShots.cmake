# The screenshot series of the window: zavo plays MODE (right or wrong) over levels FIRST-LAST on the
# offscreen video driver with --shots, which checks every picture for what a player must not see
# (zavo fails on any problem, listed in WORK/shots/checks.jsonl). Then every picture a level must
# have is looked for: right, each situation's choice and the win; wrong, the first situation's
# failure.
file(REMOVE_RECURSE "${WORK}")
set(ENV{SDL_VIDEODRIVER} offscreen)
set(ENV{SDL_AUDIODRIVER} dummy)
# LENIENT names the kinds of problem still reported only (FrameChecks.h): the game does not pass
# them yet everywhere. KNOWN lists the problems the story itself sets up, each with why.
execute_process(COMMAND "${ZAVO}" --autoplay ${MODE} --levels ${FIRST}-${LAST} --shots "${WORK}/shots" --data-dir "${WORK}/data"
                        --shots-lenient "${LENIENT}" --shots-known "${KNOWN}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out)
message("${out}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "zavo --autoplay ${MODE} --shots failed with status ${rc} (see ${WORK}/shots/checks.jsonl)")
endif()
set(missing)
foreach(n RANGE ${FIRST} ${LAST})
  if(n LESS 10)
    set(level "L0${n}")
  else()
    set(level "L${n}")
  endif()
  if(MODE STREQUAL "right")
    set(wanted ${level}_S1_options ${level}_S2_options ${level}_S3_options ${level}_win)
  elseif(out MATCHES "level ${n}: no wrong answer at situation 1")
    set(wanted)  # a first situation where every option passes has no failure to show
  else()
    set(wanted ${level}_S1_failure)
  endif()
  foreach(w IN LISTS wanted)
    if(NOT EXISTS "${WORK}/shots/${w}.png")
      list(APPEND missing ${w})
    endif()
  endforeach()
endforeach()
if(missing)
  message(FATAL_ERROR "pictures missing from ${WORK}/shots: ${missing}")
endif()
message(STATUS "screenshots in ${WORK}/shots")
