# The two commands a player or a developer needs: `make run` and `make test`.
JOBS ?= $(shell nproc)
PRESET ?= release

.PHONY: run test deps build build-asan test-asan build-tsan test-tsan bench clean soak levels-report \
	replays readme-screenshots web serve-web web-test web-deps web-bench models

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

build-tsan: deps
	@cmake --preset tsan >/dev/null
	@cmake --build --preset tsan -j $(JOBS)

# The suite under the thread sanitizer: the analytics delivery thread, the audio callback's lock.
test-tsan: build-tsan
	@TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 $$TSAN_OPTIONS" \
		ctest --test-dir build/tsan -j $(JOBS) --output-on-failure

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

clean:
	rm -rf build

# The models made in Blender (tools/blender/), exported through its glTF exporter and brought in
# by legion-import; also the test files the suite keeps in tests/data/. Needs Blender, which
# `scripts/install-deps --blender` installs; nothing else does.
models: build
	@scripts/install-deps --blender
	@scripts/export-models build/$(PRESET)

# The README's pictures, taken by the game's own screenshot command.
readme-screenshots: build
	@scripts/readme-screenshots

# The browser build (docs/web.md): build/web/dist/ is the whole site, for any static server.
WEB_JOBS ?= 4
WEB_PORT ?= 8000
# Debian's emscripten finds its JavaScript tools among Debian's node modules, whichever node runs them.
web-deps web web-test web-bench: export NODE_PATH := /usr/share/nodejs
web-deps:
	@JOBS=$(WEB_JOBS) scripts/install-web-deps

web: web-deps
	@emcmake cmake -S . -B build/web -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build build/web -j $(WEB_JOBS) --target legion legion_node
	@scripts/web-dist build/web build/web/dist

serve-web: web
	@echo "Legion is served on http://127.0.0.1:$(WEB_PORT)/ (Ctrl-C stops it)"
	@python3 -m http.server $(WEB_PORT) --bind 127.0.0.1 --directory build/web/dist

# The unit suite under node, a bot level under node against the native build, and the page in
# headless Chromium played by touch.
web-test: web build
	@cmake --build build/web -j $(WEB_JOBS) --target legion_tests
	@scripts/web-test build/web build/$(PRESET)

# The browser build's figures beside the native build's (docs/performance.md).
web-bench: web build
	@scripts/web-bench build/web build/$(PRESET)
