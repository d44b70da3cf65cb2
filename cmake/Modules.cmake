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
# stand-ins and the game are object libraries, linked object by object into every program: a static
# archive would let the linker drop the registrations that nobody calls.
function(zq_link_game target)
  target_link_libraries(${target} PRIVATE zq_engine zq_sdk zq_game)
endfunction()
