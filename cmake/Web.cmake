# The browser build (Emscripten). The libraries come from tools/web-deps, built for wasm from
# Debian's source packages into ZQ_WEB_DEPS; they are wrapped here in the imported targets the
# native build gets from find_package, so the rest of the tree reads the same for both.
set(ZQ_WEB_DEPS "${PROJECT_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH "Libraries built by tools/web-deps")
if(NOT EXISTS "${ZQ_WEB_DEPS}/lib/libsqlite3.a")
  message(FATAL_ERROR "The wasm libraries are missing from ${ZQ_WEB_DEPS}: run tools/web-deps (make web does)")
endif()

function(zq_web_library target)
  cmake_parse_arguments(L "" "" "LIBS;DEFS" ${ARGN})
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${ZQ_WEB_DEPS}/include")
  if(L_LIBS)
    list(TRANSFORM L_LIBS PREPEND "${ZQ_WEB_DEPS}/lib/")
    set_property(TARGET ${target} PROPERTY INTERFACE_LINK_LIBRARIES ${L_LIBS})
  endif()
  if(L_DEFS)
    set_property(TARGET ${target} PROPERTY INTERFACE_COMPILE_DEFINITIONS ${L_DEFS})
  endif()
endfunction()

zq_web_library(SQLite::SQLite3 LIBS libsqlite3.a)
zq_web_library(box2d::box2d LIBS libbox2d.a)
zq_web_library(nlohmann_json::nlohmann_json)
zq_web_library(fmt::fmt DEFS FMT_HEADER_ONLY=1)
zq_web_library(ZQ::Crypto LIBS libmbedcrypto.a DEFS ZQ_CRYPTO_MBEDTLS=1)
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)

# Exceptions as wasm instructions (smaller and faster than the JavaScript form); no threads: the
# cloud stand-in then finishes its requests on the main thread at their due frame.
#
# Tail calls: the routines' symmetric transfer needs them (-mtail-call). Only those, though: clang
# 14 also turns ordinary calls into wasm tail calls that hand the callee a pointer to a struct
# argument in the caller's frame, which the tail call has already given up (a painter colour read
# back as pixel coordinates). -fno-optimize-sibling-calls keeps the required ones and no others.
add_compile_options(-fwasm-exceptions -mtail-call -fno-optimize-sibling-calls -Wno-deprecated-experimental-coroutine)
add_link_options(-fwasm-exceptions -mtail-call -sALLOW_MEMORY_GROWTH=1 -sTOTAL_STACK=2097152)
