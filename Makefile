# Bulwark: `make play` runs the game, `make test` builds and runs the tests.
# Both install the system packages first (scripts/deps) on a fresh Debian machine.

PRESET ?= default
BUILD_DIR := build
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60

.PHONY: play test build configure deps bench fuzz screenshots format clean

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

format:
	@git ls-files '*.h' '*.cpp' | xargs clang-format -i

clean:
	rm -rf $(BUILD_DIR) build-asan build-fuzz
