# The two commands a player or a developer needs: `make run` and `make test`.
JOBS ?= $(shell nproc)
PRESET ?= release

.PHONY: run test deps build build-asan test-asan bench clean soak levels-report replays readme-screenshots package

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

# 200 levels of random play under the sanitizers, every frame checked (docs/headless.md).
SOAK_LEVELS ?= 200
SOAK_SEED ?= 1
SOAK_TIME_LIMIT ?= 90
soak: build-asan
	@build/asan/legion --headless --bot random --soak --levels $(SOAK_LEVELS) --seed $(SOAK_SEED) \
		--time-limit $(SOAK_TIME_LIMIT) --data-dir "$$(mktemp -d)"

# Every bot over the catalogue, written into docs/levels.md.
levels-report: build
	@scripts/levels-report build/$(PRESET)/legion docs/levels.md

# Records the smart bot's win that the suite replays again, after the content changed.
replays: build
	@build/$(PRESET)/legion_tests --gtest_also_run_disabled_tests --gtest_filter='BotReplay.DISABLED_RecordSmartWin'

# The Debian package of the release build: build/release/legion_<version>_<arch>.deb.
package: PRESET = release
package: build
	@cd build/release && cpack -G DEB

clean:
	rm -rf build

# The README's pictures, taken by the game's own screenshot command.
readme-screenshots: build
	@scripts/readme-screenshots
