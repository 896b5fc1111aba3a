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
suppressions=$root/sanitizers/valgrind.supp

# shellcheck source=SCRIPTDIR/lib/xvfb.sh
. "$root/scripts/lib/xvfb.sh"
# shellcheck source=SCRIPTDIR/lib/packages.sh
. "$root/scripts/lib/packages.sh"

# Bounds and waits, in seconds. Under memcheck the program runs some twenty to fifty times slower, and the
# leak search at exit takes a while of its own.
xvfb_start_limit=20
map_limit=240
page_wait=5
exit_limit=240
xvfb_stop_limit=5

log() { echo "memcheck: $*"; }

fail() { xvfb_fail "memcheck" "$work/karvela.log" "$@"; }

xvfb_traps

# valgrind is needed here only, so the project's dependency script does not carry it; install it
# the same way, without recommendations, as root or through sudo.
if ! command -v valgrind >/dev/null; then
    install_packages memcheck valgrind
fi

for tool in valgrind Xvfb xdotool "$xvfb_python"; do
    command -v "$tool" >/dev/null || fail "$tool is missing; scripts/install-deps.sh installs it"
done
[ -x "$binary" ] || fail "no program at $binary"
binary=$(realpath "$binary")

mkdir -p "$work"
work=$(cd "$work" && pwd)
rm -f "$work"/memcheck.*.xml "$work/memcheck-report.txt" "$work/xvfb.log" "$work/display" \
    "$work/karvela.log"

xvfb_start "$work" "$xvfb_start_limit" || fail "$xvfb_error"
log "Xvfb on $DISPLAY"

# The leak search runs once, at exit; a memory error is counted but does not stop the run, so that
# one run shows all.
xvfb_app_home "$work"
xvfb_launch "$work/karvela.log" valgrind --tool=memcheck --leak-check=full \
    --show-leak-kinds=definite,indirect --errors-for-leak-kinds=definite --num-callers=50 \
    --suppressions="$suppressions" --gen-suppressions=all \
    --xml=yes --xml-file="$work/memcheck.%p.xml" \
    "$binary"
app_pid=$xvfb_app_pid
log "started $binary under memcheck (pid $app_pid)"

xvfb_wait_window "$title" "$map_limit" || fail "$xvfb_error"
window=$xvfb_window
log "window $window is mapped"

timeout 30 xdotool windowfocus --sync "$window" || fail "could not give the window the focus"

# There is no cheap way to see that a page is painted from outside, and a picture taken under
# memcheck proves nothing the smoke test does not; give each page the time to paint instead, so
# that its painting code runs under memcheck too.
sleep "$page_wait"
for _ in 2 3; do
    xdotool key --clearmodifiers ctrl+Tab
    sleep "$page_wait"
    pid_running "$app_pid" || fail "the program ended while it switched pages"
done
log "showed the three pages"

xvfb_close_window || fail "$xvfb_error"
log "asked the window to close"
xvfb_wait_exit "$exit_limit" || fail "$xvfb_error"
log "the program ended with status 0"

# The verdict, from the program's own file: a child forked by a library (libdbus forks to look
# for a session bus) reports the heap it inherited, which says nothing of ours. A frame is ours
# when it lies in the program's own file (our libraries are linked in statically). main() sits at
# the bottom of every stack, so it makes a finding ours only where it is the first frame below the
# allocator, i.e. where main() itself allocated the block.
"$xvfb_python" - "$work" "$app_pid" "$binary" <<'EOF'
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
