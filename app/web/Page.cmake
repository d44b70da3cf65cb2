# The page's files beside the game's script, module and data, run after the page is linked:
#   cmake -DSOURCE=app/web -DPAGE=build/web/page -DVERSION=1.2.3 -P Page.cmake
# index.html with the version; the manifest; the offline worker, whose cache is named after the
# version and a digest of every file it keeps, so that any new build served is a new worker that
# fetches the new files and drops the old ones; and a gzip copy of every file worth compressing,
# which tools/serve-web hands to browsers that take it (the icons too: the browser build writes
# its PNGs without deflating them).
set(ZQ_VERSION "${VERSION}")
configure_file(${SOURCE}/index.html ${PAGE}/index.html @ONLY)
configure_file(${SOURCE}/manifest.webmanifest ${PAGE}/manifest.webmanifest @ONLY)

set(kept index.html manifest.webmanifest zavo.js zavo.wasm zavo.data icons/icon-192.png icons/icon-512.png)
set(digests "")
foreach(f IN LISTS kept)
  if(NOT EXISTS ${PAGE}/${f})
    message(FATAL_ERROR "Page.cmake: ${PAGE}/${f} is missing")
  endif()
  file(SHA256 ${PAGE}/${f} d)
  string(APPEND digests "${d}")
endforeach()
string(SHA256 all "${digests}")
string(SUBSTRING "${all}" 0 12 short)
set(ZQ_CACHE_NAME "zavo-${VERSION}-${short}")
list(JOIN kept "', './" list)
set(ZQ_CACHED_FILES "'./', './${list}'")
configure_file(${SOURCE}/sw.js ${PAGE}/sw.js @ONLY)

foreach(f index.html manifest.webmanifest sw.js zavo.js zavo.wasm zavo.data icons/icon-192.png icons/icon-512.png)
  execute_process(COMMAND gzip -9 -n -k -f ${PAGE}/${f} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "Page.cmake: gzip ${f} failed")
  endif()
endforeach()
message(STATUS "page: version ${VERSION}, offline cache ${ZQ_CACHE_NAME}")
