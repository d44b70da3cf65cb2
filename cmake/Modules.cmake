# Sources are collected per folder so that adding a file never means editing a list elsewhere.
function(zq_glob_sources out)
  set(all)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp")
    list(APPEND all ${found})
  endforeach()
  set(${out} ${all} PARENT_SCOPE)
endfunction()

# Behaviours register themselves by type name from static initialisers, so the engine, the service
# stand-ins and the game are object libraries: a static archive would let the linker drop the
# registrations that nobody calls. A release build links their objects into each program. With
# ZQ_SHARED_GAME (the debug and sanitizer presets) they form one shared library instead, which
# every test program, fuzz replay and the zavo program load: the objects are linked once, not
# once per program (thirty-odd programs of debug information each).
function(zq_add_game_library)
  if(ZQ_SHARED_GAME)
    add_library(zq_gamelib SHARED ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
    target_link_libraries(zq_gamelib PUBLIC zq_engine zq_sdk zq_game)
    set_target_properties(zq_gamelib PROPERTIES OUTPUT_NAME zavo-game LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)
  endif()
endfunction()

function(zq_link_game target)
  if(TARGET zq_gamelib)
    target_link_libraries(${target} PRIVATE zq_gamelib)
  else()
    target_link_libraries(${target} PRIVATE zq_engine zq_sdk zq_game)
  endif()
endfunction()
