#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Runs the real program under valgrind's memcheck in a real X server, the same walk as the smoke
# test: waits for the main window, shows each of the three pages, closes the window the way its
# close button does and expects the process to end by itself with status 0. Fails when memcheck
# finds a definitely lost block, or a memory error, whose stack runs through our own code; leaks
# and errors wholly inside Qt or the system libraries are only counted. Known findings of those
# libraries that reach us through our frames are suppressed in sanitizers/valgrind.supp.
#
# usage: memcheck.sh [path-to-karvela [work-dir]]
#     defaults: build/karvela and build/memcheck
#
# memcheck.<pid>.xml (what the verdict is made from; a child that a library forks writes a file
# of its own) and memcheck-report.txt (every finding of the program with its stack and a ready-made
# suppression) stay in <work-dir>. Needs valgrind, which this script installs when it is missing,
# and what the smoke test needs (scripts/install-deps.sh).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
binary=${1:-$root/build/karvela}
work=${2:-$root/build/memcheck}
title="Karvela 1.0: free software for radiation biological dosimetry"
window_tool=$root/tests/smoke/x11_window.py
suppressions=$root/sanitizers/valgrind.supp

python=/usr/bin/python3
[ -x "$python" ] || python=python3

# Bounds and waits, in seconds. Under memcheck the program runs some twenty to fifty times slower, and the
# leak search at exit takes a while of its own.
xvfb_start_limit=20
map_limit=240
page_wait=5
exit_limit=240

xvfb_pid=
app_pid=

log() { echo "memcheck: $*"; }

fail() {
    echo "memcheck: FAIL: $*" >&2
    if [ -s "$work/karvela.log" ]; then
        echo "---- $work/karvela.log (last 40 lines)" >&2
        tail -n 40 "$work/karvela.log" >&2
    fi
    exit 1
}

running() {
    local stat
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
    stat=${stat##*) }
    case ${stat%% *} in
        Z | X) return 1 ;;
        *) return 0 ;;
    esac
}

stop() {
    local pid=$1
    running "$pid" || return 0
    kill -TERM "$pid" 2>/dev/null || return 0
    for _ in $(seq 50); do
        running "$pid" || return 0
        sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null || true
}

cleanup() {
    local status=$?
    trap - EXIT
    if [ -n "$app_pid" ]; then
        stop "$app_pid"
        wait "$app_pid" 2>/dev/null || true
    fi
    if [ -n "$xvfb_pid" ]; then
        stop "$xvfb_pid"
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

# valgrind is needed here only, so the project's dependency script does not carry it; install it
# the same way, without recommendations, as root or through sudo.
if ! command -v valgrind >/dev/null; then
    as_root=(env)
    if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null || fail "valgrind is missing; install it, or run this as root"
        as_root=(sudo env)
    fi
    log "installing valgrind"
    "${as_root[@]}" DEBIAN_FRONTEND=noninteractive apt-get update </dev/null
    "${as_root[@]}" DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends \
        valgrind </dev/null
fi

for tool in valgrind Xvfb xdotool "$python"; do
    command -v "$tool" >/dev/null || fail "$tool is missing; scripts/install-deps.sh installs it"
done
[ -x "$binary" ] || fail "no program at $binary"
binary=$(realpath "$binary")

mkdir -p "$work"
work=$(cd "$work" && pwd)
rm -f "$work"/memcheck.*.xml "$work/memcheck-report.txt" "$work/xvfb.log" "$work/display" \
    "$work/karvela.log"
rm -rf "${work:?}/home" "${work:?}/runtime"
mkdir -p "$work/home"
mkdir -m 0700 "$work/runtime"

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
display=
for _ in $(seq $((xvfb_start_limit * 10))); do
    if read -r display <"$work/display" 2>/dev/null && [ -n "$display" ]; then
        break
    fi
    running "$xvfb_pid" || fail "Xvfb ended before it was ready"
    sleep 0.1
done
[ -n "$display" ] || fail "Xvfb did not become ready within ${xvfb_start_limit}s"
export DISPLAY=":$display"
log "Xvfb on $DISPLAY"

# Only what the program needs from the environment, as in the smoke test. The leak search runs
# once, at exit; a memory error is counted but does not stop the run, so that one run shows all.
app_env=(PATH=/usr/bin:/bin HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" LANG=C.UTF-8
    DISPLAY="$DISPLAY" QT_QPA_PLATFORM=xcb)
env -i "${app_env[@]}" valgrind --tool=memcheck --leak-check=full \
    --show-leak-kinds=definite,indirect --errors-for-leak-kinds=definite --num-callers=50 \
    --suppressions="$suppressions" --gen-suppressions=all \
    --xml=yes --xml-file="$work/memcheck.%p.xml" \
    "$binary" </dev/null >"$work/karvela.log" 2>&1 &
app_pid=$!
log "started $binary under memcheck (pid $app_pid)"

window=$("$python" "$window_tool" wait-mapped --title "$title" --pid "$app_pid" \
    --timeout "$map_limit") || {
    running "$app_pid" || fail "the program ended before its window \"$title\" was mapped"
    fail "no window titled exactly \"$title\" was mapped within ${map_limit}s"
}
log "window $window is mapped"

timeout 30 xdotool windowfocus --sync "$window" || fail "could not give the window the focus"

# There is no cheap way to see that a page is painted from outside, and a picture taken under
# memcheck proves nothing the smoke test does not; give each page the time to paint instead, so
# that its painting code runs under memcheck too.
sleep "$page_wait"
for _ in 2 3; do
    xdotool key --clearmodifiers ctrl+Tab
    sleep "$page_wait"
    running "$app_pid" || fail "the program ended while it switched pages"
done
log "showed the three pages"

"$python" "$window_tool" close "$window" ||
    fail "could not ask the window to close (WM_DELETE_WINDOW)"
log "asked the window to close"

for _ in $(seq $((exit_limit * 10))); do
    running "$app_pid" || break
    sleep 0.1
done
running "$app_pid" && fail "the program did not end within ${exit_limit}s of its window closing"
status=0
wait "$app_pid" || status=$?
app_pid_seen=$app_pid
app_pid=
[ "$status" -eq 0 ] || fail "the program ended with status $status"
log "the program ended with status 0"

# The verdict, from the program's own file: a child forked by a library (libdbus forks to look
# for a session bus) reports the heap it inherited, which says nothing of ours. A frame is ours
# when it lies in the program's own file (our libraries are linked in statically). main() sits at
# the bottom of every stack, so it makes a finding ours only where it is the first frame below the
# allocator, i.e. where main() itself allocated the block.
"$python" - "$work" "$app_pid_seen" "$binary" <<'EOF'
import pathlib
import sys
import xml.etree.ElementTree as ET

work, pid, binary = pathlib.Path(sys.argv[1]), sys.argv[2], sys.argv[3]
ALLOCATORS = ("malloc", "calloc", "realloc", "memalign", "posix_memalign", "aligned_alloc",
              "operator new", "operator delete", "free", "_Zn", "_Zd")


def frames(stack):
    return [(frame.findtext("fn") or "???", frame.findtext("obj") or "",
             frame.findtext("file") or "", frame.findtext("line") or "")
            for frame in stack.findall("frame")]


def where(frame):
    fn, obj, file, line = frame
    return f"    {fn}  ({f'{file}:{line}' if file else obj})"


def ours(listed):
    inner = next((f for f in listed if not f[0].startswith(ALLOCATORS)), None)
    if inner is not None and inner[1] == binary:
        return True
    return any(obj == binary and fn != "main" for fn, obj, _, _ in listed)


xml_file = work / f"memcheck.{pid}.xml"
root = ET.parse(xml_file).getroot()
counts = {}
faults = []
with open(work / "memcheck-report.txt", "w", encoding="utf-8") as report:
    for error in root.findall("error"):
        kind = error.findtext("kind")
        what = error.findtext("xwhat/text") or error.findtext("what") or kind
        counts[kind] = counts.get(kind, 0) + 1
        stack = error.find("stack")
        listed = frames(stack) if stack is not None else []
        report.write(f"{kind}: {what}\n")
        report.writelines(where(frame) + "\n" for frame in listed)
        report.write((error.findtext("suppression/rawtext") or "").strip() + "\n\n")
        if kind.startswith("Leak_") and kind != "Leak_DefinitelyLost":
            continue
        if ours(listed):
            faults.append((kind, what, listed))

suppressed = sum(int(pair.findtext("count") or 0) for pair in root.findall("suppcounts/pair"))
summary = ", ".join(f"{kind} {n}" for kind, n in sorted(counts.items())) or "none"
print(f"memcheck: findings in all: {summary}; suppressed: {suppressed}")
others = sorted(p.name for p in work.glob("memcheck.*.xml") if p != xml_file)
if others:
    print(f"memcheck: not judged (forked children): {', '.join(others)}")
for kind, what, listed in faults:
    print(f"memcheck: OURS: {kind}: {what}")
    print("\n".join(where(frame) for frame in listed))
if faults:
    print(f"memcheck: FAIL: {len(faults)} finding(s) run through our code; see "
          f"{work / 'memcheck-report.txt'}", file=sys.stderr)
    sys.exit(1)
print("memcheck: no definite leak and no memory error from our code")
EOF
