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

# shellcheck source=SCRIPTDIR/../../scripts/lib/xvfb.sh
. "$here/../../scripts/lib/xvfb.sh"

# Bounds, in seconds, so that a hung program fails this test long before CTest's time-out.
xvfb_start_limit=20
map_limit=30
paint_limit=10
exit_limit=10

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

xvfb_traps

for tool in Xvfb xdotool import identify compare "$xvfb_python"; do
    command -v "$tool" >/dev/null || fail "$tool is missing; scripts/install-deps.sh installs it"
done
[ -x "$binary" ] || fail "no program at $binary"

mkdir -p "$work"
work=$(cd "$work" && pwd)
rm -f "$work"/page-*.png "$work/shot.png" "$work/karvela.log" "$work/xvfb.log" "$work/display"

xvfb_start "$work" "$xvfb_start_limit" || fail "$xvfb_error"
log "Xvfb on $DISPLAY"

# The sanitizers' options of a sanitizer build are all that it passes on from the caller.
xvfb_app_home "$work"
xvfb_sanitizer_options xvfb_app_env
xvfb_launch "$work/karvela.log" "$binary"
log "started $binary (pid $xvfb_app_pid)"

xvfb_wait_window "$title" "$map_limit" || fail "$xvfb_error"
window=$xvfb_window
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
        pid_running "$xvfb_app_pid" || fail "the program ended while showing page $1"
        sleep 0.2
    done
    fail "page $1 was not painted, or looks like an earlier page, within ${paint_limit}s"
}

shoot 1
for page in 2 3; do
    xdotool key --clearmodifiers ctrl+Tab
    shoot "$page"
done

xvfb_close_window || fail "$xvfb_error"
log "asked the window to close"
xvfb_wait_exit "$exit_limit" || fail "$xvfb_error"
log "the program ended with status 0"
