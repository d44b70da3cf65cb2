# Zavo Quorvane. `make play` and `make test` install what is missing first (tools/bootstrap).
JOBS ?= $(shell nproc)

.PHONY: game play test test-asan test-tsan test-web web web-all serve-web bench build release bootstrap clean fuzz install uninstall format format-check

bootstrap:
	@tools/bootstrap

# WERROR=ON makes every warning an error (CI builds so).
WERROR ?= OFF

build: bootstrap
	@cmake --preset default -DZQ_WERROR=$(WERROR) >/dev/null
	@cmake --build --preset default -j $(JOBS)

release: bootstrap
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)

# The game alone: no tests, fuzz replays or benchmarks.
game: bootstrap
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS) --target zavo

play: game
	@tools/play

# ctest says which tests did not run; the page test also says why.
test: build
	@status=0; ctest --preset default -j $(JOBS) || status=$$?; \
	  if [ -f build/default/tests/tools-pages/skipped ]; then \
	    echo "make test: tools.pages (the tools' pages in Chromium) was skipped: $$(cat build/default/tests/tools-pages/skipped)"; fi; \
	  exit $$status

# The installed game: the executable in PREFIX/bin, its assets in PREFIX/share/zavo-quorvane, a
# desktop entry and an icon where desktops look for them. `make uninstall` removes what was installed.
PREFIX ?= /usr/local
install: bootstrap
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS) --target zavo zavo-icons
	@cmake --install build/release --prefix "$(PREFIX)"

uninstall:
	@if [ -f build/release/install_manifest.txt ]; then \
	  xargs -d '\n' rm -f < build/release/install_manifest.txt; \
	  echo "make uninstall: removed the $$(wc -l < build/release/install_manifest.txt) files that were installed"; \
	  xargs -d '\n' -n1 dirname < build/release/install_manifest.txt | sort -u | \
	    xargs -d '\n' rmdir -p --ignore-fail-on-non-empty 2>/dev/null || true; \
	  rm -f build/release/install_manifest.txt; \
	else echo "make uninstall: nothing was installed from this tree (build/release/install_manifest.txt)"; fi

test-asan: bootstrap
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	@ctest --preset asan -j $(JOBS)

# The tests under the thread sanitizer: the cloud stand-in's worker thread and its hand-over to the
# main thread. The window's screenshot series (one thread, and the longest tests) are left out.
test-tsan: bootstrap
	@cmake --preset tsan >/dev/null
	@cmake --build --preset tsan -j $(JOBS)
	@ctest --test-dir build/tsan --output-on-failure -j $(JOBS) -E '^shots[.]'

# The browser build: `make web` builds the page alone (build/web/page); `make web-all` adds the
# node programs its tests run, and `make test-web` runs them. See tools/web and tools/test-web.
web:
	@tools/bootstrap web
	@JOBS=$(JOBS) tools/web

serve-web: web
	@tools/serve-web

web-all:
	@tools/bootstrap web
	@JOBS=$(JOBS) tools/web all

test-web: build web-all
	@tools/test-web

# Every fuzz target for SECONDS seconds (clang 14 with libFuzzer, address and UB sanitizers).
SECONDS ?= 60
fuzz:
	@tools/bootstrap fuzz
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)
	@tools/fuzz $(SECONDS)

bench: release
	@tools/bench

# The C++ layout of .clang-format (clang-format 14) on every tracked .cpp and .h file: `format`
# rewrites them, `format-check` names those that differ and fails if there are any.
FORMAT_FILES = git ls-files -z '*.cpp' '*.h'
format:
	@tools/bootstrap format
	@$(FORMAT_FILES) | xargs -0 clang-format -i
format-check:
	@tools/bootstrap format
	@$(FORMAT_FILES) | xargs -0 clang-format --dry-run --Werror

clean:
	rm -rf build
