# A level begun with `zavo new-level 16` is a level of the game: in a copy of the source tree (what
# the zavo program is built from, and the scenario's folder) ZAVO writes it and refuses to write it
# a second time; the copy is configured as the game is, and the new level is built in it, then
# plays the new level's scenario with --level Levels/Level_16 headless, starts again at its third
# situation (--situation 3) and checks its assets, all clean.
#
# Where the game under test loads its engine and levels from one shared library (GAMELIB), the
# copy builds only what is new, the level's own objects, with the copy's build rules; they are
# linked into a module over that library and loaded into ZAVO before it starts, so the level runs
# in the same game the rest of the tests run, and its behaviours register as any level's do.
# Otherwise (or with a generator other than Ninja) the copy's whole zavo is built, unoptimised.
#   -DZAVO= the zavo under test  -DSOURCE= the checkout  -DWORK= a scratch folder  -DJOBS= build jobs
#   -DGENERATOR=, -DCOMPILER= and -DFLAGS= as the outer build's  -DGAMELIB= the game library, if any
file(REMOVE_RECURSE "${WORK}")
# Level 16, or the first number after it that the checkout has no file of (an author who has begun
# level 16 there still gets this test).
set(n "")
foreach(free RANGE 16 99)
  set(taken FALSE)
  foreach(p "game/levels/level_${free}" "assets/Levels/Level_${free}.json" "assets/Animators/Level_${free}"
            "assets/Sprites/Level_${free}.json" "tests/levels/level_${free}.script")
    if(EXISTS "${SOURCE}/${p}")
      set(taken TRUE)
    endif()
  endforeach()
  if(NOT taken)
    set(n "${free}")
    break()
  endif()
endforeach()
if("${n}" STREQUAL "")
  message(FATAL_ERROR "the checkout has levels 16 to 99 begun: no number left to begin one")
endif()
set(src "${WORK}/src")
file(MAKE_DIRECTORY "${src}/tests")
foreach(part CMakeLists.txt cmake engine sdk game app assets)
  file(COPY "${SOURCE}/${part}" DESTINATION "${src}")
endforeach()
file(COPY "${SOURCE}/tests/levels" DESTINATION "${src}/tests")

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(rc "${rc}" PARENT_SCOPE)
  set(out "${out}${err}" PARENT_SCOPE)
  message(STATUS "${what}: status ${rc}")
endfunction()

run("new-level ${n}" "${ZAVO}" new-level ${n} --source "${src}")
if(NOT rc EQUAL 0 OR NOT out MATCHES "level ${n} written in [^\n]* \\(--source\\)")
  message(FATAL_ERROR "zavo new-level ${n} did not write the level (status ${rc}):\n${out}")
endif()
file(GLOB_RECURSE written LIST_DIRECTORIES false RELATIVE "${src}" "${src}/*")
run("new-level ${n} again" "${ZAVO}" new-level ${n} --source "${src}")
file(GLOB_RECURSE after LIST_DIRECTORIES false RELATIVE "${src}" "${src}/*")
if(NOT rc EQUAL 1 OR NOT out MATCHES "level ${n} exists" OR NOT written STREQUAL after)
  message(FATAL_ERROR "a second zavo new-level ${n} was not refused cleanly (status ${rc}):\n${out}")
endif()

string(TIMESTAMP start "%s")
set(build "${WORK}/build")
set(zavo_env)
if(GAMELIB AND GENERATOR STREQUAL "Ninja")
  run("configure" "${CMAKE_COMMAND}" -S "${src}" -B "${build}" -G "${GENERATOR}" "-DCMAKE_CXX_COMPILER=${COMPILER}"
      -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS=${FLAGS}" -DCMAKE_CXX_FLAGS_DEBUG= -DZQ_SHARED_GAME=ON
      -DZQ_BUILD_TESTS=OFF -DZQ_BUILD_BENCH=OFF)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the copy with level ${n} does not configure:\n${out}")
  endif()
  # The game's objects of the level's folder, one for each of its sources: the folder is part of the game.
  set(folder "level_${n}")  # two digits from 16 on
  file(GLOB sources "${src}/game/levels/${folder}/*.cpp")
  run("list the copy's targets" "${CMAKE_COMMAND}" --build "${build}" -- -t targets all)
  string(REGEX MATCHALL "[^\n]*zq_game\\.dir/levels/${folder}/[^/:\n]*\\.cpp\\.o" objects "${out}")
  list(LENGTH sources sources_count)
  list(LENGTH objects objects_count)
  if(sources_count EQUAL 0 OR NOT objects_count EQUAL sources_count)
    message(FATAL_ERROR "the copy's game does not build level ${n}'s ${sources_count} sources: ${objects}")
  endif()
  run("build level ${n}" "${CMAKE_COMMAND}" --build "${build}" --parallel ${JOBS} --target ${objects})
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "level ${n} does not build in the copy:\n${out}")
  endif()
  list(TRANSFORM objects PREPEND "${build}/")
  get_filename_component(libdir "${GAMELIB}" DIRECTORY)
  set(module "${WORK}/level_${n}.so")
  run("link level ${n}" "${COMPILER}" -shared -o "${module}" ${objects} "${GAMELIB}" "-Wl,-rpath,${libdir}")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "level ${n}'s objects do not link over the game library:\n${out}")
  endif()
  # Every symbol the level names is bound as it loads: a missing one fails the start, not a frame later.
  set(zavo "${ZAVO}")
  set(zavo_env "${CMAKE_COMMAND}" -E env "LD_PRELOAD=${module}" LD_BIND_NOW=1)
  set(what "built level ${n}'s ${objects_count} sources")
else()
  run("configure" "${CMAKE_COMMAND}" -S "${src}" -B "${build}" -G "${GENERATOR}" "-DCMAKE_CXX_COMPILER=${COMPILER}"
      -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS=-O0 -DCMAKE_CXX_FLAGS_DEBUG= -DZQ_BUILD_TESTS=OFF -DZQ_BUILD_BENCH=OFF)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the copy with level ${n} does not configure:\n${out}")
  endif()
  run("build" "${CMAKE_COMMAND}" --build "${build}" --target zavo --parallel ${JOBS})
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the copy with level ${n} does not build:\n${out}")
  endif()
  set(zavo "${build}/app/zavo")
  set(what "built the copy's zavo")
endif()
string(TIMESTAMP end "%s")
math(EXPR seconds "${end} - ${start}")
message(STATUS "configured the copy and ${what} in ${seconds} s")

run("play level ${n}" ${zavo_env} "${zavo}" --headless --level Levels/Level_${n} --script "${src}/tests/levels/level_${n}.script"
    --assets "${src}/assets" --data-dir "${WORK}/data" --trace "${WORK}/trace.jsonl")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "level ${n}'s scenario failed (status ${rc}):\n${out}")
endif()
# Built from its own template, its first situation showing its own cards.
file(STRINGS "${WORK}/trace.jsonl" built REGEX "\"event\":\"level.built\"")
file(STRINGS "${WORK}/trace.jsonl" shown REGEX "\"event\":\"options.shown\"")
if(NOT built MATCHES "\"template\":\"[^\"]*Levels/Level_${n}.json\""
   OR NOT shown MATCHES "\"situation\":1,\"sprites\":\\[\"l${n}_opt_1a\",\"l${n}_opt_1b\"\\]")
  message(FATAL_ERROR "level ${n} was not the level played: ${built} ${shown} (trace in ${WORK}/trace.jsonl)")
endif()

# Started at its third situation, the two before passed: the hero walks on from the second's start.
file(WRITE "${WORK}/situation3.script" "until level.built within 10\nexpect level.starts_at situation=3\n"
                                       "wait 0.5\ntap TapToStart\nuntil options.shown situation=3 within 10\n")
run("play level ${n} from situation 3" ${zavo_env} "${zavo}" --headless --level Levels/Level_${n} --situation 3
    --script "${WORK}/situation3.script" --assets "${src}/assets" --data-dir "${WORK}/data3" --trace "${WORK}/trace3.jsonl")
file(STRINGS "${WORK}/trace3.jsonl" shown REGEX "\"event\":\"options.shown\"")
if(NOT rc EQUAL 0 OR NOT shown MATCHES "^[^;]*\"situation\":3,\"sprites\":\\[\"l${n}_opt_3a\",\"l${n}_opt_3b\"\\]")
  message(FATAL_ERROR "level ${n} from its third situation did not show that situation first (status ${rc}): "
                      "${shown}\n${out}")
endif()

run("check assets" ${zavo_env} "${zavo}" --check-assets --assets "${src}/assets")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the assets with level ${n} are not clean:\n${out}")
endif()
# The copy's build tree is kept only when something failed.
file(REMOVE_RECURSE "${build}")
message(STATUS "level ${n} written, refused a second time, built, played from the start and from situation 3, checked clean")
