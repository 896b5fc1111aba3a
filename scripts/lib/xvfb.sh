# shellcheck shell=bash disable=SC2034  # the variables are read by the scripts that source this
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Runs the real program in a private X server without a window manager: the smoke test, the
# memcheck run and the start-up benchmark source this file. Each of them keeps its own time
# limits, messages and way of failing, so the functions here do not print or exit: a function
# that fails returns non-zero and leaves the reason in xvfb_error. xvfb_fail alone prints and
# exits, for a script that takes it as its way of failing.
#
#   xvfb_traps                     on any exit, end the program and the server, then run the
#                                  command in xvfb_at_exit, if any
#   xvfb_start DIR LIMIT           a server on a free display; DISPLAY, DIR/display, DIR/xvfb.log
#   xvfb_app_home DIR              a fresh DIR/home and DIR/runtime, and xvfb_app_env for them
#   xvfb_launch LOG COMMAND...     COMMAND in xvfb_app_env only, output to LOG; xvfb_app_pid
#   xvfb_wait_window TITLE LIMIT   the program's window mapped; its id in xvfb_window
#   xvfb_close_window              asks the window to close the way its close button does
#   xvfb_wait_exit LIMIT           the program ended by itself, with status 0
#   xvfb_sanitizer_options ARRAY   a sanitizer build's options appended to ARRAY (e.g. xvfb_app_env)
#   xvfb_fail WHO LOG WHAT...      says WHO failed and why, shows the end of LOG, exits 1
#
# pid_running PID tells whether a process is still alive; xvfb_stop_limit is how long, in seconds,
# an ending process may take after SIGTERM before it gets SIGKILL.

xvfb_lib_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
xvfb_window_tool=$xvfb_lib_dir/../../tests/smoke/x11_window.py

# Debian's own interpreter, so that whatever python a developer puts first on PATH plays no part.
xvfb_python=/usr/bin/python3
[ -x "$xvfb_python" ] || xvfb_python=python3

xvfb_stop_limit=2
xvfb_pid=
xvfb_app_pid=
xvfb_app_env=()
xvfb_window=
xvfb_error=

# The state letter of /proc/<pid>/stat: a process that has ended but is not yet reaped is 'Z'.
pid_running() {
    local stat
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
    stat=${stat##*) }
    case ${stat%% *} in
        Z | X) return 1 ;;
        *) return 0 ;;
    esac
}

pid_stop() {
    local pid=$1
    pid_running "$pid" || return 0
    kill -TERM "$pid" 2>/dev/null || return 0
    for _ in $(seq $((xvfb_stop_limit * 10))); do
        pid_running "$pid" || return 0
        sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null || true
}

xvfb_at_exit=
xvfb_on_exit() {
    local status=$?
    trap - EXIT
    local pid
    for pid in "$xvfb_app_pid" "$xvfb_pid"; do
        if [ -n "$pid" ]; then
            pid_stop "$pid"
            wait "$pid" 2>/dev/null || true
        fi
    done
    if [ -n "$xvfb_at_exit" ]; then
        "$xvfb_at_exit"
    fi
    exit "$status"
}

xvfb_traps() {
    trap xvfb_on_exit EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM HUP
}

# -displayfd lets the server pick a free display and tell us its number once it accepts clients.
# Returns 1 when the server ended before that, 2 when it was not ready within LIMIT seconds.
xvfb_start() {
    local dir=$1 limit=$2 display=
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq $((limit * 10))); do
        if read -r display <"$dir/display" 2>/dev/null && [ -n "$display" ]; then
            export DISPLAY=":$display"
            return 0
        fi
        if ! pid_running "$xvfb_pid"; then
            xvfb_error="Xvfb ended before it was ready"
            return 1
        fi
        sleep 0.1
    done
    xvfb_error="Xvfb did not become ready within ${limit}s"
    return 2
}

# Only what the program needs from the environment: nothing of the caller's desktop, settings or
# locale leaks in. Needs the display, so it comes after xvfb_start.
xvfb_app_home() {
    local dir=$1
    rm -rf "${dir:?}/home" "${dir:?}/runtime"
    mkdir -p "$dir/home"
    mkdir -m 0700 "$dir/runtime"
    xvfb_app_env=(PATH=/usr/bin:/bin HOME="$dir/home" XDG_RUNTIME_DIR="$dir/runtime" LANG=C.UTF-8
        DISPLAY="$DISPLAY" QT_QPA_PLATFORM=xcb)
}

xvfb_launch() {
    local log=$1
    shift
    env -i "${xvfb_app_env[@]}" "$@" </dev/null >"$log" 2>&1 &
    xvfb_app_pid=$!
}

xvfb_wait_window() {
    local title=$1 limit=$2
    if xvfb_window=$("$xvfb_python" "$xvfb_window_tool" wait-mapped --title "$title" \
        --pid "$xvfb_app_pid" --timeout "$limit"); then
        return 0
    fi
    if pid_running "$xvfb_app_pid"; then
        xvfb_error="no window titled exactly \"$title\" was mapped within ${limit}s"
    else
        xvfb_error="the program ended before its window \"$title\" was mapped"
    fi
    return 1
}

xvfb_close_window() {
    "$xvfb_python" "$xvfb_window_tool" close "$xvfb_window" && return 0
    xvfb_error="could not ask the window to close (WM_DELETE_WINDOW)"
    return 1
}

# Reaps the program, so that the clean-up at exit leaves it alone.
xvfb_wait_exit() {
    local limit=$1 status=0
    for _ in $(seq $((limit * 10))); do
        pid_running "$xvfb_app_pid" || break
        sleep 0.1
    done
    if pid_running "$xvfb_app_pid"; then
        xvfb_error="the program did not end within ${limit}s of its window closing"
        return 1
    fi
    wait "$xvfb_app_pid" || status=$?
    xvfb_app_pid=
    if [ "$status" -ne 0 ]; then
        xvfb_error="the program ended with status $status"
        return 1
    fi
}

# Says "WHO: FAIL: WHAT..." and shows the end of the program's log, then ends the script.
# usage: xvfb_fail WHO LOG WHAT...
xvfb_fail() {
    local who=$1 log=$2
    shift 2
    echo "$who: FAIL: $*" >&2
    if [ -s "$log" ]; then
        echo "---- $log (last 40 lines)" >&2
        tail -n 40 "$log" >&2
    fi
    exit 1
}

# Appends a sanitizer build's options (ASAN_OPTIONS, UBSAN_OPTIONS, LSAN_OPTIONS, those that are
# set) as NAME=VALUE to the array named ARRAY, so that a program started with a clean environment
# still finds its suppressions.
# usage: xvfb_sanitizer_options ARRAY
xvfb_sanitizer_options() {
    local -n into=$1
    local v
    for v in ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS; do
        if [ -n "${!v:-}" ]; then
            into+=("$v=${!v}")
        fi
    done
}
