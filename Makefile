# Zavo Quorvane. `make play` and `make test` install what is missing first (tools/bootstrap).
JOBS ?= $(shell nproc)

.PHONY: play test test-asan test-web web serve-web bench build release bootstrap clean fuzz

bootstrap:
	@tools/bootstrap

build: bootstrap
	@cmake --preset default >/dev/null
	@cmake --build --preset default -j $(JOBS)

release: bootstrap
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)

play: release
	@tools/play

test: build
	@ctest --preset default -j $(JOBS)

test-asan: bootstrap
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	@ctest --preset asan -j $(JOBS)

# The browser build (build/web/page) and its tests; see tools/web and tools/test-web.
web:
	@tools/bootstrap web
	@JOBS=$(JOBS) tools/web

serve-web: web
	@tools/serve-web

test-web: build web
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

clean:
	rm -rf build
