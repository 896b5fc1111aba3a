#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Streaming estimate at scale: generates a cases file of CASES rows (100,000 by
# default; distributions C0..C5 drawn from a fixed seed, so the same file every
# time), fits the example curve, and runs
#   karvela-cli estimate --method merkle-83,delta --partial
# on one core, printing the elapsed time and the peak memory. The peak memory
# of a tenth of the rows is printed too: a streaming run keeps it flat.
#
# usage: bench/estimate_stream_bench.sh [BUILD_DIR] [CASES]      (default: build-opt, 100000)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-opt}
cases=${2:-100000}
cli=$build/karvela-cli
work=$(mktemp -d "${TMPDIR:-/tmp}/karvela-stream.XXXXXX")
trap 'rm -rf "$work"' EXIT

"$cli" fit -o "$work/curve.kvcurve" "$root/examples/barquinero-1995-co60.csv" >/dev/null

generate() {
    awk -v n="$1" 'BEGIN {
        srand(20261214)
        print "ID,C0,C1,C2,C3,C4,C5"
        for (i = 1; i <= n; i++) {
            c1 = int(rand() * 80); c2 = int(rand() * 20); c3 = int(rand() * 6)
            c4 = int(rand() * 2); c0 = 200 + int(rand() * 800)
            printf "case-%d,%d,%d,%d,%d,%d,0\n", i, c0, c1, c2, c3, c4
        }
    }' >"$2"
}

run() {
    local rows=$1
    generate "$rows" "$work/cases-$rows.csv"
    /usr/bin/time -f "%e %M" -o "$work/time-$rows" taskset -c 0 "$cli" estimate \
        --curve "$work/curve.kvcurve" --method merkle-83,delta --partial \
        -o "$work/out-$rows.json" "$work/cases-$rows.csv"
    read -r seconds kilobytes <"$work/time-$rows"
    echo "$rows cases: $seconds s, peak memory $((kilobytes / 1024)) MiB," \
        "output $(($(stat -c %s "$work/out-$rows.json") / 1024 / 1024)) MiB"
}

run $((cases / 10))
run "$cases"
