# The two commands a player or a developer needs: `make run` and `make test`.
JOBS ?= $(shell nproc)
PRESET ?= release

.PHONY: run test deps build build-asan test-asan bench clean

deps:
	@scripts/install-deps

build: deps
	@cmake --preset $(PRESET) >/dev/null
	@cmake --build --preset $(PRESET) -j $(JOBS)

run: build
	@scripts/run-game build/$(PRESET)/legion

test: build
	@ctest --test-dir build/$(PRESET) -j $(JOBS) --output-on-failure

build-asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)

# The performance figures of docs/performance.md, from the release preset, as one table.
bench: PRESET = release
bench: build
	@scripts/bench build/release

test-asan: build-asan
	@ctest --test-dir build/asan -j $(JOBS) --output-on-failure

clean:
	rm -rf build
