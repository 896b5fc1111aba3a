# SPDX-License-Identifier: GPL-3.0-or-later
BUILD_DIR ?= build
OPT_BUILD_DIR ?= build-opt
JOBS ?= 2
# WERROR=ON makes every compiler warning an error (make test WERROR=ON, as the CI runs it).
WERROR ?= OFF

.PHONY: all deps configure build run test test-asan memcheck bench fuzz clean

all: build

deps:
	@bash scripts/install-deps.sh

# The debug build of the dev preset, without the benchmarks. Configured every time, so that a
# changed WERROR takes effect; an unchanged configuration costs a few seconds.
configure: deps
	cmake --preset dev -B $(BUILD_DIR) -DKARVELA_WERROR=$(WERROR)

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

# The benchmarks measure the optimised build of the dev-opt preset, in its own directory; only what
# they run is built there.
bench: deps
	cmake --preset dev-opt -B $(OPT_BUILD_DIR)
	cmake --build $(OPT_BUILD_DIR) -j $(JOBS) --target karvela_benchmarks
	$(OPT_BUILD_DIR)/bench/karvela_core_bench
	QT_QPA_PLATFORM=offscreen $(OPT_BUILD_DIR)/bench/karvela_ui_bench
	bash bench/startup_bench.sh $(OPT_BUILD_DIR)
	bash bench/estimate_stream_bench.sh $(OPT_BUILD_DIR)
	bash bench/fit_process_bench.sh $(OPT_BUILD_DIR)

# libFuzzer runs of the core's conversions, validation, key filter, .kvc parser, and the
# calibration counts and curve readers (with the fit); not part of `test`. FUZZ_SECONDS per
# harness, FUZZ_JOBS (1 or 2) harnesses at a time.
FUZZ_SECONDS ?= 600
FUZZ_JOBS ?= 1
fuzz:
	bash scripts/fuzz.sh -j $(FUZZ_JOBS) $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD_DIR) $(OPT_BUILD_DIR)
