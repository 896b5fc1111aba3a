# SPDX-License-Identifier: GPL-3.0-or-later
BUILD_DIR ?= build
JOBS ?= 2

.PHONY: all deps configure build run test test-asan memcheck bench fuzz clean

all: build

deps:
	@bash scripts/install-deps.sh

$(BUILD_DIR)/build.ninja:
	cmake --preset dev -B $(BUILD_DIR)

configure: deps $(BUILD_DIR)/build.ninja

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	$(BUILD_DIR)/karvela

test: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

# The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer. The dev-asan presets hold
# the flags, the sanitizers' options and the build directory (build-asan); the suppressions are in
# sanitizers/.
test-asan: deps
	cmake --preset dev-asan
	cmake --build --preset dev-asan -j $(JOBS)
	ctest --preset dev-asan -j $(JOBS)

# The real program under valgrind in Xvfb; fails on a definite leak or memory error of our code.
memcheck: build
	bash scripts/memcheck.sh $(BUILD_DIR)/karvela $(BUILD_DIR)/memcheck

# A benchmark executable exists only once its folder holds a benchmark; skip the others.
bench: build
	@if [ -x $(BUILD_DIR)/bench/karvela_core_bench ]; then \
	    $(BUILD_DIR)/bench/karvela_core_bench; \
	else echo "bench: no karvela_core_bench (bench/core has no benchmark yet), skipped"; fi
	@if [ -x $(BUILD_DIR)/bench/karvela_ui_bench ]; then \
	    QT_QPA_PLATFORM=offscreen $(BUILD_DIR)/bench/karvela_ui_bench; \
	else echo "bench: no karvela_ui_bench (bench/ui has no benchmark yet), skipped"; fi
	bash bench/startup_bench.sh $(BUILD_DIR)
	bash bench/estimate_stream_bench.sh $(BUILD_DIR)

# libFuzzer runs of the core's conversions, validation, key filter, .kvc parser, and the
# calibration counts and curve readers (with the fit); not part of `test`. FUZZ_SECONDS per
# harness, FUZZ_JOBS (1 or 2) harnesses at a time.
FUZZ_SECONDS ?= 600
FUZZ_JOBS ?= 1
fuzz:
	bash scripts/fuzz.sh -j $(FUZZ_JOBS) $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD_DIR)
