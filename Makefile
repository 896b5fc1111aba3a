# SPDX-License-Identifier: GPL-3.0-or-later
BUILD_DIR ?= build
JOBS ?= 2

.PHONY: all deps configure build run test bench clean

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

# A benchmark executable exists only once its folder holds a benchmark; skip the others.
bench: build
	@if [ -x $(BUILD_DIR)/bench/karvela_core_bench ]; then \
	    $(BUILD_DIR)/bench/karvela_core_bench; \
	else echo "bench: no karvela_core_bench (bench/core has no benchmark yet), skipped"; fi
	@if [ -x $(BUILD_DIR)/bench/karvela_ui_bench ]; then \
	    QT_QPA_PLATFORM=offscreen $(BUILD_DIR)/bench/karvela_ui_bench; \
	else echo "bench: no karvela_ui_bench (bench/ui has no benchmark yet), skipped"; fi
	bash bench/startup_bench.sh $(BUILD_DIR)

clean:
	rm -rf $(BUILD_DIR)
