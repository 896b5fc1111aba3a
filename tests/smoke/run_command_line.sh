#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The real program's command line. Without any display: --help and --version print and end, a
# mistake is refused with status 2. Then in a real X server: a curve file named on the command line
# opens the Calibration window beside the main window (its picture stays in <work-dir>), and the
# program ends by itself with status 0 when the main window is closed.
#
# usage: run_command_line.sh <path-to-karvela> <path-to-karvela-cli> <counts.csv> <work-dir>
#
# Needs Xvfb, ImageMagick and python3 (scripts/install-deps.sh installs them); no window manager.
set -euo pipefail

if [ $# -ne 4 ]; then
    echo "usage: $0 <path-to-karvela> <path-to-karvela-cli> <counts.csv> <work-dir>" >&2
    exit 2
fi
binary=$1
cli=$2
counts=$3
work=$4
here=$(cd "$(dirname "$0")" && pwd)
main_title="Karvela 1.0: free software for radiation biological dosimetry"
calibration_title="Calibration Curve"

# shellcheck source=SCRIPTDIR/../../scripts/lib/xvfb.sh
. "$here/../../scripts/lib/xvfb.sh"

fail() { xvfb_fail "command line" "$work/karvela.log" "$@"; }

xvfb_traps
mkdir -p "$work"
work=$(cd "$work" && pwd)
rm -f "$work/got.out" "$work/got.err" "$work/calibration.png" "$work/karvela.log" \
    "$work/lab.kvcurve" "$work/xvfb.log" "$work/display"

# A sanitizer build's options reach the program in every run below.
sanitizer_env=()
xvfb_sanitizer_options sanitizer_env

# expect STATUS OUT ERR ARGUMENTS...: the program, with no display at all, ends with STATUS and
# prints exactly OUT and ERR.
expect() {
    local want_status=$1 want_out=$2 want_err=$3 status=0
    shift 3
    env -i PATH=/usr/bin:/bin HOME="$work" LANG=C.UTF-8 "${sanitizer_env[@]}" "$binary" "$@" \
        >"$work/got.out" 2>"$work/got.err" </dev/null || status=$?
    [ "$status" -eq "$want_status" ] || fail "karvela $* ended with $status, not $want_status"
    [ "$(cat "$work/got.out")" = "$want_out" ] ||
        fail "karvela $* printed on standard output: $(cat "$work/got.out")"
    [ "$(cat "$work/got.err")" = "$want_err" ] ||
        fail "karvela $* printed on standard error: $(cat "$work/got.err")"
}

expect 0 "$(printf '%s\n' \
    "Usage: karvela [FILE.kvcurve]" \
    "" \
    "Karvela estimates the dose of ionising radiation a person received from the" \
    "chromosome aberrations scored in that person's blood cells." \
    "" \
    "Arguments:" \
    "  FILE.kvcurve   open this calibration curve file in the Calibration window" \
    "" \
    "Options:" \
    "  -h, --help     show this help and exit" \
    "  --version      show the version and exit")" "" --help
expect 0 "karvela 1.0" "" -platform xcb --version
expect 2 "" "$(printf "karvela: unknown option '--open'\nTry 'karvela --help'.")" --open x.kvcurve
expect 2 "" "$(printf "karvela: one curve file at most\nTry 'karvela --help'.")" a.kvcurve b.kvcurve
echo "command line: --help, --version and mistakes without a display"

"$cli" fit -o "$work/lab.kvcurve" "$counts" >/dev/null || fail "karvela-cli could not fit $counts"

# -o /dev/stdout as a user who may not open the file or pipe behind it again: the curve goes to the
# standard output it names, redirected to a file and into a pipe alike.
if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null; then
    as_nobody=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    rm -f "$work/stdout.kvcurve" "$work/piped.kvcurve"
    "${as_nobody[@]}" "$cli" fit -o /dev/stdout "$counts" >"$work/stdout.kvcurve" ||
        fail "karvela-cli fit -o /dev/stdout to a file failed"
    "${as_nobody[@]}" "$cli" fit -o /dev/stdout "$counts" | cat >"$work/piped.kvcurve" ||
        fail "karvela-cli fit -o /dev/stdout into a pipe failed"
    cmp -s "$work/stdout.kvcurve" "$work/lab.kvcurve" ||
        fail "fit -o /dev/stdout to a file did not write the curve"
    cmp -s "$work/piped.kvcurve" "$work/lab.kvcurve" ||
        fail "fit -o /dev/stdout into a pipe did not write the curve"
    echo "command line: -o /dev/stdout as another user, to a file and into a pipe"
fi

xvfb_start "$work" 20 || fail "$xvfb_error"
xvfb_app_home "$work"
xvfb_sanitizer_options xvfb_app_env
# Named relative to the working directory, as a file manager or a shell passes it.
cd "$work"
xvfb_launch "$work/karvela.log" "$binary" lab.kvcurve
xvfb_wait_window "$main_title" 30 || fail "$xvfb_error"
main_window=$xvfb_window
xvfb_wait_window "$calibration_title" 10 || fail "$xvfb_error"
calibration=$xvfb_window
echo "command line: the Calibration window is mapped beside the main window"

# Painted: the curve's plot and its results make far more colours than a bare window.
deadline=$((SECONDS + 10))
while :; do
    if import -silent -window "$calibration" "$work/calibration.png" 2>/dev/null &&
        [ "$(identify -format '%k' "$work/calibration.png")" -gt 64 ]; then
        break
    fi
    [ "$SECONDS" -lt "$deadline" ] || fail "the Calibration window was not painted within 10s"
    sleep 0.2
done
echo "command line: $work/calibration.png"

xvfb_window=$main_window
xvfb_close_window || fail "$xvfb_error"
xvfb_wait_exit 10 || fail "$xvfb_error"
echo "command line: the program ended with status 0"
