# Bulwark: `make play` runs the game, `make test` builds and runs the tests.
# Both install the system packages first (scripts/deps) on a fresh Debian machine.

PRESET ?= default
BUILD_DIR := build
JOBS ?= $(shell nproc)
WEB_PORT ?= 8080
# emscripten's tools find Debian's node modules (node-acorn) here.
WEB_ENV := NODE_PATH=/usr/share/nodejs
FUZZ_SECONDS ?= 60

.PHONY: play test build configure deps bench fuzz screenshots format clean web serve

play: build
	./$(BUILD_DIR)/app/bulwark $(ARGS)

test: build
	ctest --preset $(PRESET) -j $(JOBS)

build: configure
	cmake --build --preset $(PRESET) -j $(JOBS)

configure: deps
	@if [ ! -f $(BUILD_DIR)/build.ninja ]; then cmake --preset $(PRESET); fi

deps:
	@scripts/deps

bench: build
	@for b in $(BUILD_DIR)/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

# Builds the fuzz targets (clang, libFuzzer, AddressSanitizer, UBSan) and runs each for FUZZ_SECONDS.
fuzz:
	@scripts/deps fuzz
	@if [ ! -f build-fuzz/build.ninja ]; then cmake --preset fuzz; fi
	cmake --build --preset fuzz -j $(JOBS)
	FUZZ_SECONDS=$(FUZZ_SECONDS) fuzz/run build-fuzz

# The README's four pictures of the game (menu, mid-fight, success, fail), drawn from autopilot runs.
screenshots: build
	scripts/screenshots $(BUILD_DIR) docs/screenshots

# The page: the game for the browser in build-web/site/, which any static web server can serve. Bullet and
# Recast/Detour are built for wasm once, into build-web-deps/ (scripts/web-deps).
web:
	@scripts/deps web
	@$(WEB_ENV) scripts/web-deps
	@if [ ! -f build-web/build.ninja ]; then $(WEB_ENV) cmake --preset web; fi
	$(WEB_ENV) cmake --build --preset web -j $(JOBS)
	@echo "the page is in build-web/site/ (make serve shows it)"

serve: web
	@echo "Bulwark: open http://127.0.0.1:$(WEB_PORT)/ (Ctrl-C stops the server)"
	@cd build-web/site && python3 -m http.server --bind 127.0.0.1 $(WEB_PORT)

format:
	@git ls-files '*.h' '*.cpp' | xargs clang-format -i

clean:
	rm -rf $(BUILD_DIR) build-asan build-fuzz build-web build-web-deps
