#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Start-up cost of karvela against an empty Qt window with the same frame
# (bench/karvela_startup_baseline): time from process start to the main window being mapped, and
# peak memory. Our goal is at most 1.25 x the baseline's time and 1.12 x its memory (VmHWM at map),
# on the optimised build of the dev-opt preset.
#
# usage: bench/startup_bench.sh [build-dir]      (default: build-opt, as `make bench` builds it)
#        RUNS=15 bench/startup_bench.sh           (runs of each program; default 9)
#
# Both programs run under one Xvfb without a window manager, one after the other in alternating
# order (ABBA, so neither always runs second), after one warm-up run each that is not counted.
# Timing: the clock (CLOCK_MONOTONIC, nanoseconds) is read just before the process is spawned and
# again when the X server's MapNotify event for the window titled like ours (and owned by that
# process) reaches us; we block on the X connection, so no polling interval adds to the figure and
# the resolution is that of the event delivery, well under a millisecond.
# Memory: VmHWM of /proc/<pid>/status read as soon as the window is mapped, and the peak RSS of the
# whole run (getrusage of the child, ru_maxrss) after it has painted for 0.3 s and been closed.
# Medians are printed; this is a measurement, not a test, and it does not fail on a missed goal.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$repo/build-opt"}
runs=${RUNS:-9}
xvfb_start_limit=20
karvela="$build/karvela"
baseline="$build/bench/karvela_startup_baseline"

# shellcheck source=SCRIPTDIR/../scripts/lib/xvfb.sh
. "$repo/scripts/lib/xvfb.sh"

if [ ! -x "$karvela" ] || [ ! -x "$baseline" ]; then
    if [ ! -f "$build/CMakeCache.txt" ]; then
        (cd "$repo" && cmake --preset dev-opt -B "$build")
    fi
    cmake --build "$build" --target karvela karvela_startup_baseline
fi

tmp=$(mktemp -d)
remove_tmp() { rm -rf "$tmp"; }
xvfb_at_exit=remove_tmp
xvfb_traps

xvfb_start "$tmp" "$xvfb_start_limit" || {
    # A server that ended says why in its log.
    if [ $? -eq 1 ]; then
        cat "$tmp/xvfb.log" >&2
    else
        echo "Xvfb did not become ready" >&2
    fi
    exit 1
}
xvfb_app_home "$tmp"

# No bytecode cache: it would land in the source tree. The programs get the environment of
# xvfb_app_env, which the command line hands over.
PYTHONPATH="$repo/tests/smoke" PYTHONDONTWRITEBYTECODE=1 "$xvfb_python" - "$karvela" "$baseline" \
    "$runs" "${xvfb_app_env[@]}" <<'EOF'
import os
import statistics
import subprocess
import sys
import time

import x11_window

TIME_GOAL, MEMORY_GOAL = 1.25, 1.12
TITLE = "Karvela 1.0: free software for radiation biological dosimetry"
karvela, baseline, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
env = dict(item.split("=", 1) for item in sys.argv[4:])
display = x11_window.Display()


def vm_hwm_kib(pid):
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    raise RuntimeError("no VmHWM for pid %d" % pid)


def one_run(program):
    display.watch_maps()
    start = time.monotonic_ns()
    child = subprocess.Popen([program], env=env, stdin=subprocess.DEVNULL,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    found = display.wait_mapped(TITLE, child.pid, timeout=60)
    if found is None:
        child.kill()
        child.wait()
        raise SystemExit("%s: no window mapped within 60 s" % program)
    window, mapped = found
    hwm = vm_hwm_kib(child.pid)
    time.sleep(0.3)
    display.request_close(window)
    deadline = time.monotonic() + 10
    while True:
        pid, status, usage = os.wait4(child.pid, os.WNOHANG)
        if pid:
            break
        if time.monotonic() > deadline:
            child.kill()
            os.wait4(child.pid, 0)
            raise SystemExit("%s: did not end after its window was closed" % program)
        time.sleep(0.01)
    child.returncode = 0  # reaped through wait4 above
    if os.waitstatus_to_exitcode(status) != 0:
        raise SystemExit("%s: exit status %d" % (program, os.waitstatus_to_exitcode(status)))
    return (mapped - start) / 1e6, hwm, usage.ru_maxrss


programs = {"karvela": karvela, "baseline": baseline}
results = {name: [] for name in programs}
for name, program in programs.items():
    one_run(program)  # warm-up: page cache, font cache
for i in range(runs):
    order = ["karvela", "baseline"] if i % 2 == 0 else ["baseline", "karvela"]
    for name in order:
        results[name].append(one_run(programs[name]))
        ms, hwm, rss = results[name][-1]
        print("run %2d %-8s %8.1f ms  VmHWM %7d KiB  peak RSS %7d KiB" % (i + 1, name, ms, hwm,
                                                                         rss), flush=True)

medians = {name: [statistics.median(column) for column in zip(*rows)]
           for name, rows in results.items()}
print()
print("medians over %d runs each          start-up    VmHWM at map   peak RSS of run" % runs)
for name in programs:
    ms, hwm, rss = medians[name]
    print("  %-30s %8.1f ms  %9.0f KiB  %12.0f KiB" % (name, ms, hwm, rss))
ratio = [k / b for k, b in zip(medians["karvela"], medians["baseline"])]
print("  %-30s %8.2f x   %9.2f x    %12.2f x" % ("karvela / baseline", *ratio))
print("  %-30s %8.2f x   %9.2f x" % ("goal (at most)", TIME_GOAL, MEMORY_GOAL))
print("time goal %s, memory goal %s" % ("met" if ratio[0] <= TIME_GOAL else "MISSED",
                                        "met" if ratio[1] <= MEMORY_GOAL else "MISSED"))
EOF
