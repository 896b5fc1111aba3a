#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Start-up cost of karvela against an empty Qt window with the same frame
# (bench/karvela_startup_baseline): time from process start to the main window being mapped, and
# peak memory. Our goal is at most 1.2 x the baseline's time and 1.3 x its peak memory.
#
# usage: bench/startup_bench.sh [build-dir]      (default: build)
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
build=${1:-"$repo/build"}
runs=${RUNS:-9}
karvela="$build/karvela"
baseline="$build/bench/karvela_startup_baseline"

python=/usr/bin/python3
[ -x "$python" ] || python=python3

if [ ! -x "$karvela" ] || [ ! -x "$baseline" ]; then
    if [ ! -f "$build/CMakeCache.txt" ]; then
        cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
    fi
    cmake --build "$build" --target karvela karvela_startup_baseline
fi

tmp=$(mktemp -d)
xvfb_pid=
cleanup() {
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$tmp/display" >"$tmp/xvfb.log" 2>&1 &
xvfb_pid=$!
display=
for _ in $(seq 200); do
    if read -r display <"$tmp/display" 2>/dev/null && [ -n "$display" ]; then
        break
    fi
    if ! kill -0 "$xvfb_pid" 2>/dev/null; then
        cat "$tmp/xvfb.log" >&2
        exit 1
    fi
    sleep 0.1
done
if [ -z "$display" ]; then
    echo "Xvfb did not become ready" >&2
    exit 1
fi
mkdir -p "$tmp/home"
mkdir -m 0700 "$tmp/runtime"

# No bytecode cache: it would land in the source tree.
DISPLAY=":$display" PYTHONPATH="$repo/tests/smoke" PYTHONDONTWRITEBYTECODE=1 "$python" - "$karvela" "$baseline" "$runs" \
    "$tmp" <<'EOF'
import os
import statistics
import subprocess
import sys
import time

import x11_window

TITLE = "Karvela 1.0: free software for radiation biological dosimetry"
karvela, baseline, runs, tmp = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
display = x11_window.Display()
env = {"PATH": "/usr/bin:/bin", "HOME": tmp + "/home", "XDG_RUNTIME_DIR": tmp + "/runtime",
       "LANG": "C.UTF-8", "DISPLAY": os.environ["DISPLAY"], "QT_QPA_PLATFORM": "xcb"}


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
print("  %-30s %8.2f x   %9.2f x" % ("goal (at most)", 1.2, 1.3))
print("time goal %s, memory goal %s" % ("met" if ratio[0] <= 1.2 else "MISSED",
                                        "met" if ratio[1] <= 1.3 else "MISSED"))
EOF
