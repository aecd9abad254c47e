# Bulwark: `make play` runs the game, `make test` builds and runs the tests.
# Both install the system packages first (scripts/deps) on a fresh Debian machine.

PRESET ?= default
BUILD_DIR := build
JOBS ?= $(shell nproc)

.PHONY: play test build configure deps bench format clean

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

format:
	@git ls-files '*.h' '*.cpp' | xargs clang-format -i

clean:
	rm -rf $(BUILD_DIR)
