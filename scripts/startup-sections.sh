#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Writes src/gui/window/startup_sections.txt: the code sections of everything the desktop program
# runs of its own from process start until its first frame is on the screen. The linker puts these sections
# side by side (cmake/startup_layout.cmake), so the start reads a few pages of the program instead
# of pages all over it. Run it after a change to what the program does at start-up, on an optimised
# build (build/ from `make build`); an out-of-date list only costs memory, never correctness.
#
# usage: scripts/startup-sections.sh [build-dir]      (default: build)
#
# Counts with valgrind's callgrind in a private X server. The profile is cut where the program
# looks up the desktop's icon theme, which it leaves until the first frame has been painted.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-"$repo/build"}")
out=$repo/src/gui/window/startup_sections.txt
dump_limit=300

# shellcheck source=SCRIPTDIR/lib/xvfb.sh
. "$repo/scripts/lib/xvfb.sh"
# shellcheck source=SCRIPTDIR/lib/packages.sh
. "$repo/scripts/lib/packages.sh"

# valgrind is needed here and for the memcheck run only, so the dependency script does not carry it.
command -v valgrind >/dev/null || install_packages startup-sections valgrind
[ -x "$build/karvela" ] || { echo "no program at $build/karvela; run make build first" >&2; exit 1; }

tmp=$(mktemp -d)
remove_tmp() { rm -rf "$tmp"; }
xvfb_at_exit=remove_tmp
xvfb_traps

xvfb_start "$tmp" 20 || { echo "startup-sections: $xvfb_error" >&2; exit 1; }
xvfb_app_home "$tmp"
xvfb_launch "$tmp/karvela.log" valgrind --tool=callgrind --demangle=no \
    --dump-before=_ZN5QIcon9fromThemeERK7QStringRKS_ --callgrind-out-file="$tmp/callgrind.%p" \
    "$build/karvela"

# The first dump is written after the first frame. The program is then stopped, and once it has
# ended the dump is surely complete.
dump=
for _ in $(seq $((dump_limit * 5))); do
    dump=$(find "$tmp" -maxdepth 1 -name 'callgrind.*.1' -print -quit)
    [ -n "$dump" ] && break
    pid_running "$xvfb_app_pid" || break
    sleep 0.2
done
pid_stop "$xvfb_app_pid"
[ -n "$dump" ] || { tail -20 "$tmp/karvela.log" >&2; echo "no profile up to the first frame" >&2; exit 1; }

objects=("$build"/libkarvela_gui.a "$build"/libkarvela_report.a "$build"/libkarvela_core.a)
mapfile -t -O "${#objects[@]}" objects < <(find "$build/CMakeFiles/karvela.dir" -name '*.o')
"$xvfb_python" "$repo/scripts/lib/startup_sections.py" "$dump" "$build/karvela" "${objects[@]}" \
    >"$out.new"
mv "$out.new" "$out"
echo "startup-sections: $(wc -l <"$out") sections written to ${out#"$repo"/}"
