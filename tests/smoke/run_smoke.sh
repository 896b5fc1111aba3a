#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Runs the real program in a real X server, as a user would meet it: waits for the main window,
# takes a picture of each of the three pages, closes the window the way its close button does and
# expects the process to end by itself with status 0.
#
# usage: run_smoke.sh <path-to-karvela> <work-dir> [expected-window-title]
#
# The pictures (page-1.png .. page-3.png) and the logs stay in <work-dir>. Needs Xvfb, xdotool,
# ImageMagick and python3 (scripts/install-deps.sh installs them); no window manager.
set -euo pipefail

if [ $# -lt 2 ] || [ $# -gt 3 ]; then
    echo "usage: $0 <path-to-karvela> <work-dir> [expected-window-title]" >&2
    exit 2
fi
binary=$1
work=$2
title=${3:-"Karvela 1.0: free software for radiation biological dosimetry"}
here=$(cd "$(dirname "$0")" && pwd)

# Debian's own interpreter, so that whatever python a developer puts first on PATH plays no part.
python=/usr/bin/python3
[ -x "$python" ] || python=python3

# Bounds, in seconds, so that a hung program fails this test long before CTest's time-out.
xvfb_start_limit=20
map_limit=30
paint_limit=10
exit_limit=10

xvfb_pid=
app_pid=

log() { echo "smoke: $*"; }

show_logs() {
    local f
    for f in "$work/karvela.log" "$work/xvfb.log"; do
        if [ -s "$f" ]; then
            echo "---- $f (last 40 lines)" >&2
            tail -n 40 "$f" >&2
        fi
    done
}

fail() {
    echo "smoke: FAIL: $*" >&2
    show_logs
    exit 1
}

# The state letter of /proc/<pid>/stat: a process that has ended but is not yet reaped is 'Z'.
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
    for _ in $(seq 20); do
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

for tool in Xvfb xdotool import identify compare "$python"; do
    command -v "$tool" >/dev/null || fail "$tool is missing; scripts/install-deps.sh installs it"
done
[ -x "$binary" ] || fail "no program at $binary"

mkdir -p "$work"
work=$(cd "$work" && pwd)
rm -f "$work"/page-*.png "$work/shot.png" "$work/karvela.log" "$work/xvfb.log" "$work/display"
rm -rf "${work:?}/home" "${work:?}/runtime"
mkdir -p "$work/home"
mkdir -m 0700 "$work/runtime"

# -displayfd lets the server pick a free display and tell us its number once it accepts clients.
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

# Only what the program needs from the environment: nothing of the caller's desktop, settings or
# locale leaks in, except the sanitizers' options of a sanitizer build.
app_env=(PATH=/usr/bin:/bin HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" LANG=C.UTF-8
    DISPLAY="$DISPLAY" QT_QPA_PLATFORM=xcb)
for v in ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS; do
    if [ -n "${!v:-}" ]; then
        app_env+=("$v=${!v}")
    fi
done
env -i "${app_env[@]}" "$binary" </dev/null >"$work/karvela.log" 2>&1 &
app_pid=$!
log "started $binary (pid $app_pid)"

window=$("$python" "$here/x11_window.py" wait-mapped --title "$title" --pid "$app_pid" \
    --timeout "$map_limit") || {
    running "$app_pid" || fail "the program ended before its window \"$title\" was mapped"
    fail "no window titled exactly \"$title\" was mapped within ${map_limit}s"
}
log "window $window \"$title\" is mapped"

timeout 10 xdotool windowfocus --sync "$window" || fail "could not give the window the focus"

# Takes a picture of the window once it shows a painted page that differs clearly from every page
# before it. A bare, unpainted window has only a handful of colours; a blinking text cursor or a
# focus frame changes a few hundred pixels, a page of its own hundreds of thousands.
min_changed_pixels=20000
shoot() {
    local file="$work/page-$1.png" shot="$work/shot.png" colours changed earlier new
    # A deadline rather than a number of tries: on a busy machine one try can take seconds.
    local deadline=$((SECONDS + paint_limit))
    while [ "$SECONDS" -lt "$deadline" ]; do
        if import -silent -window "$window" "$shot" 2>/dev/null; then
            colours=$(identify -format '%k' "$shot")
            new=yes
            [ "$colours" -gt 16 ] || new=no
            for earlier in "$work"/page-*.png; do
                if [ "$new" = no ] || [ ! -e "$earlier" ]; then
                    continue
                fi
                # AE counts the differing pixels, past a million in exponent notation; compare
                # exits 1 when there are any. A message instead of a number (the sizes differ)
                # counts as no change.
                changed=$(compare -metric AE "$earlier" "$shot" null: 2>&1 >/dev/null) || true
                awk -v changed="$changed" -v least="$min_changed_pixels" \
                    'BEGIN { exit !(changed + 0 >= least) }' || new=no
            done
            if [ "$new" = yes ]; then
                mv "$shot" "$file"
                log "page $1: $file"
                return 0
            fi
        fi
        running "$app_pid" || fail "the program ended while showing page $1"
        sleep 0.2
    done
    fail "page $1 was not painted, or looks like an earlier page, within ${paint_limit}s"
}

shoot 1
for page in 2 3; do
    xdotool key --clearmodifiers ctrl+Tab
    shoot "$page"
done

"$python" "$here/x11_window.py" close "$window" ||
    fail "could not ask the window to close (WM_DELETE_WINDOW)"
log "asked the window to close"

for _ in $(seq $((exit_limit * 10))); do
    running "$app_pid" || break
    sleep 0.1
done
running "$app_pid" && fail "the program did not end within ${exit_limit}s of its window closing"
status=0
wait "$app_pid" || status=$?
app_pid=
[ "$status" -eq 0 ] || fail "the program ended with status $status"
log "the program ended with status 0"
