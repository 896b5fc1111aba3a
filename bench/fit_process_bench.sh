#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The fit as a whole process: `karvela-cli fit` on the Barquinero counts, start to end, against a
# C++ program that only reads the same file (bench/read_file_baseline.cpp), so the figures say
# what the command adds to the least any program pays. Two measures:
#   - instructions (callgrind), the same on every run whatever else the machine does;
#   - CPU seconds (user + sys) over RUNS runs of each, alternated, and their ratio.
# The per-call cost of the fit itself is BM_FitElevenDosePoints in karvela_core_bench.
#
# usage: bench/fit_process_bench.sh [BUILD_DIR]      (default: build-opt)
#        RUNS=200 bench/fit_process_bench.sh          (runs of each; default 100)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-opt}
runs=${RUNS:-100}
cli=$build/karvela-cli
reader=$build/bench/karvela_read_file_baseline
counts=$root/examples/barquinero-1995-co60.csv
work=$(mktemp -d "${TMPDIR:-/tmp}/karvela-fit-process.XXXXXX")
trap 'rm -rf "$work"' EXIT

for program in "$cli" "$reader"; do
    [ -x "$program" ] || { echo "no $program: build the benchmarks first (make bench)" >&2; exit 1; }
done

instructions() {
    valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" "$@" >/dev/null 2>"$work/callgrind.log"
    grep -oE 'refs: +[0-9,]+' "$work/callgrind.log" | tr -dc '0-9'
}

fit=(taskset -c 0 "$cli" fit -o "$work/curve.kvcurve" "$counts")
read=(taskset -c 0 "$reader" "$counts")

if command -v valgrind >/dev/null; then
    fit_i=$(instructions "${fit[@]:3}")
    read_i=$(instructions "${read[@]:3}")
    echo "instructions: fit $fit_i, read only $read_i, the fit's own $((fit_i - read_i))"
fi

# CPU time of RUNS runs of a command, in clock ticks.
# The clock ticks of the shell that runs them: its children's times count once they are waited for.
cpu_seconds() {
    local me=$BASHPID start end
    start=$(awk '{print $16 + $17}' "/proc/$me/stat")
    for _ in $(seq "$runs"); do "$@" >/dev/null 2>&1; done
    end=$(awk '{print $16 + $17}' "/proc/$me/stat")
    echo $((end - start))
}

ticks=$(getconf CLK_TCK)
fit_t=0
read_t=0
for round in 1 2; do
    fit_t=$((fit_t + $(cpu_seconds "${fit[@]}")))
    read_t=$((read_t + $(cpu_seconds "${read[@]}")))
done
awk -v f="$fit_t" -v r="$read_t" -v n=$((2 * runs)) -v hz="$ticks" 'BEGIN {
    printf "CPU per process: fit %.2f ms, read only %.2f ms; the fit costs %.2f x the reading program\n",
        1000 * f / hz / n, 1000 * r / hz / n, (r > 0 ? f / r : 0)
}'
