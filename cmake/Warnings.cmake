add_compile_options(-Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
# GCC 12 reports impossible overlaps in inlined std::string concatenation at -O2 (its bug 105329);
# the warning says nothing about our code there.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  add_compile_options(-Wno-restrict)
endif()
if(ZQ_WERROR)
  add_compile_options(-Werror)
endif()
# The asan preset compiles at -Og rather than -O1: with the checks' code in every function, -O1's
# passes cost a quarter more per file (game/characters/Actors.cpp 15.8 s against 11.4 s), and the
# tests run about as fast.
if(ZQ_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  # With the sanitizers GCC 12 sees values "maybe used uninitialized" deep inside the standard
  # library (std::regex among them) that are not; the warning stays, but does not fail the build.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-error=maybe-uninitialized)
  endif()
  add_link_options(-fsanitize=address,undefined)
endif()
if(ZQ_FUZZ)
  # Every object carries libFuzzer's coverage hooks; only the fuzz targets link its main.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  # clang 14 cannot emit the function-type check's prologue for the split parts of a coroutine
  # ("Cannot represent a difference across sections", LLVM issue 49689); that one check goes.
  add_compile_options(-fno-sanitize=function)
endif()
if(ZQ_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
