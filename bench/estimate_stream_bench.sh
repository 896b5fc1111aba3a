#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Streaming estimate at scale: generates a cases file of CASES rows (100,000 by
# default; distributions C0..C5 drawn from a fixed seed, so the same file every
# time), fits the example curve, and runs
#   karvela-cli estimate --method normal,exact-poisson,merkle-83,merkle-95,delta --partial
# on one core, printing the elapsed time and the peak memory. The peak memory
# of a tenth of the rows is printed too: a streaming run keeps it flat; with
# --million a run of 1,000,000 rows is added to show it stays flat.
#
# Then, under callgrind, the instructions a case costs: (I(N) - I(1)) / (N - 1)
# for N = 2,000, so that start-up and the curve count for nothing, in all and
# inclusive of the writing of the JSON and of the reading of the cases file
# (the functions of WRITING and READING below), and of the assessment of the
# cases (ASSESSING). Valgrind is needed for that part; without it the part is
# skipped.
#
# usage: bench/estimate_stream_bench.sh [BUILD_DIR] [CASES] [--million]
#        (default: build-opt, 100000)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-opt}
cases=${2:-100000}
million=${3:-}
cli=$build/karvela-cli
work=$(mktemp -d "${TMPDIR:-/tmp}/karvela-stream.XXXXXX")
trap 'rm -rf "$work"' EXIT

methods=normal,exact-poisson,merkle-83,merkle-95,delta
# The writing and the reading, as callgrind's --toggle-collect patterns: the
# instructions inside these functions and all they call. The writing is the
# case writer's (or, in older builds, the tree and its dump).
WRITING=(--toggle-collect='karvela::cli::JsonCaseWriter::append(*'
    --toggle-collect='karvela::cli::(anonymous namespace)::jsonCase(*'
    --toggle-collect='nlohmann::json_abi_v3_11_2::basic_json<*>::dump(*')
READING=(--toggle-collect='karvela::CasesReader::read(*'
    --toggle-collect='karvela::cli::LineReader::next(*')
ASSESSING=(--toggle-collect='karvela::assessCase(*')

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
        --curve "$work/curve.kvcurve" --method "$methods" --partial \
        -o "$work/out-$rows.json" "$work/cases-$rows.csv"
    read -r seconds kilobytes <"$work/time-$rows"
    echo "$rows cases: $seconds s, peak memory $((kilobytes / 1024)) MiB," \
        "output $(($(stat -c %s "$work/out-$rows.json") / 1024 / 1024)) MiB"
    rm -f "$work/out-$rows.json" "$work/cases-$rows.csv"
}

run $((cases / 10))
run "$cases"
if [ "$million" = --million ]; then
    run 1000000
fi

if ! command -v valgrind >/dev/null; then
    echo "instructions per case: skipped (no valgrind)"
    exit 0
fi

# The instructions of a run of ROWS cases, collected where the options say.
counted() {
    local rows=$1 profile=$work/callgrind
    shift
    generate "$rows" "$work/cases-$rows.csv"
    valgrind --tool=callgrind --callgrind-out-file="$profile" "$@" "$cli" estimate \
        --curve "$work/curve.kvcurve" --method "$methods" --partial \
        -o "$work/out-$rows.json" "$work/cases-$rows.csv" 2>/dev/null
    awk '/^(summary|totals):/ { print $2; exit }' "$profile"
}

n=2000
perCase() { echo $((($(counted $n "$@") - $(counted 1 "$@")) / (n - 1))); }
echo "instructions per case (callgrind, $methods --partial, JSON):" \
    "$(perCase) in all, writing $(perCase "${WRITING[@]}")," \
    "reading $(perCase "${READING[@]}"), assessing $(perCase "${ASSESSING[@]}")"
