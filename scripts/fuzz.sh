#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Builds the libFuzzer harnesses of fuzz/ with clang and runs each for a given time.
#
#   scripts/fuzz.sh [-j JOBS] [SECONDS] [HARNESS...]
#
# SECONDS per harness, 600 by default; HARNESS is any of decimal_text field_validation key_filter
# kvc_format counts_csv cases_csv curve_file line_reader (all of them by default); JOBS harnesses run side by
# side (1 by default, at most 2: the machines have two cores and others use them too). Everything the runs produce goes to a
# scratch folder, FUZZ_WORK (default ${TMPDIR:-/tmp}/karvela-fuzz): per harness the inputs it
# found (corpus/), the inputs that broke a property or crashed (crashes/) and its log. The
# committed seed corpus in fuzz/corpus/ is only read. Exits non-zero when a harness failed.
#
# Installs clang and its libFuzzer runtime from Debian if they are missing (as root, or through
# sudo for any other user).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=SCRIPTDIR/lib/packages.sh
. "$root/scripts/lib/packages.sh"

all_harnesses=(decimal_text field_validation key_filter kvc_format counts_csv cases_csv curve_file
    lab_results_csv line_reader)

# Longest input per harness: field texts are short, a session of key presses or a file a bit
# longer, a curve file longer still (its keys alone take 300 bytes); longer inputs only slow the
# search down. The CSV files go to 256 KiB: a cost that grows faster than the length of a line
# only shows on lines of many thousand fields, and their harnesses check that it does not. A
# comparison's table stays at 8 KiB: its Q method weighs every pair of laboratories.
declare -A max_len=([decimal_text]=128 [field_validation]=256 [key_filter]=512 [kvc_format]=512
    [counts_csv]=262144 [cases_csv]=262144 [curve_file]=4096 [lab_results_csv]=8192
    [line_reader]=1024)

jobs=1
if [ "${1:-}" = "-j" ]; then
    jobs=${2:?"-j needs a number"}
    shift 2
fi
case $jobs in
    1 | 2) ;;
    *) echo "fuzz: -j takes 1 or 2" >&2; exit 2 ;;
esac
seconds=600
if [[ ${1:-} =~ ^[0-9]+$ ]]; then
    seconds=$1
    shift
fi
harnesses=("$@")
if [ ${#harnesses[@]} -eq 0 ]; then
    harnesses=("${all_harnesses[@]}")
fi
for h in "${harnesses[@]}"; do
    if [ -z "${max_len[$h]:-}" ]; then
        echo "fuzz: no harness '$h' (there are: ${all_harnesses[*]})" >&2
        exit 2
    fi
done

work=${FUZZ_WORK:-${TMPDIR:-/tmp}/karvela-fuzz}
build=${FUZZ_BUILD_DIR:-$work/build}

# --- packages ------------------------------------------------------------------------------
if command -v dpkg-query >/dev/null; then
    mapfile -t need < <(missing_packages clang cmake ninja-build)
    install_packages fuzz "${need[@]}"
    # The libFuzzer runtime comes in a package named after clang's major version
    # (libclang-rt-14-dev on Debian 12).
    clang_major=$(clang++ -dumpversion | cut -d. -f1)
    mapfile -t need < <(missing_packages "libclang-rt-$clang_major-dev")
    install_packages fuzz "${need[@]}"
fi

# --- build ---------------------------------------------------------------------------------
mkdir -p "$work"
if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$root/fuzz" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ >"$work/configure.log"
fi
targets=()
for h in "${harnesses[@]}"; do
    targets+=("${h}_fuzz")
done
if ! nice cmake --build "$build" -j 2 --target "${targets[@]}" >"$work/build.log" 2>&1; then
    tail -n 40 "$work/build.log" >&2
    echo "fuzz: build failed (log: $work/build.log)" >&2
    exit 1
fi

# --- runs ----------------------------------------------------------------------------------
run_one() {
    local h=$1 dir=$work/$1
    mkdir -p "$dir/corpus" "$dir/crashes"
    # The scratch corpus comes first: libFuzzer writes what it finds into the first folder only.
    nice -n 10 "$build/${h}_fuzz" -max_total_time="$seconds" -max_len="${max_len[$h]}" \
        -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$dir/crashes/" "$dir/corpus" "$root/fuzz/corpus/$h" \
        >"$dir/log" 2>&1
}

echo "fuzz: ${harnesses[*]}: $seconds s each, $jobs at a time; output in $work"
declare -A status
pids=()
names=()
for h in "${harnesses[@]}"; do
    if [ ${#pids[@]} -ge "$jobs" ]; then
        wait "${pids[0]}" && status[${names[0]}]=0 || status[${names[0]}]=$?
        pids=("${pids[@]:1}")
        names=("${names[@]:1}")
    fi
    run_one "$h" &
    pids+=($!)
    names+=("$h")
done
for i in "${!pids[@]}"; do
    wait "${pids[$i]}" && status[${names[$i]}]=0 || status[${names[$i]}]=$?
done

failed=0
for h in "${harnesses[@]}"; do
    dir=$work/$h
    executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/log" | tail -n 1)
    found=$(find "$dir/crashes" -type f | wc -l)
    line="fuzz: $h: ${executions:-?} executions, $(find "$dir/corpus" -type f | wc -l) inputs in the scratch corpus"
    if [ "${status[$h]}" -eq 0 ] && [ "$found" -eq 0 ]; then
        echo "$line, no finding"
    else
        failed=1
        echo "$line, FAILED (exit ${status[$h]}, $found input(s) in $dir/crashes)"
        grep -A 1 -m 1 -E '^PROPERTY FAILED|^==[0-9]+==ERROR|runtime error' "$dir/log" || true
    fi
done
exit $failed
