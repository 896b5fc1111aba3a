#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# karvela-cli and Qt: the program links no Qt library, and fit, estimate and limits load none;
# --report opens the report library beside the program, which brings Qt in and writes the PDF.
# A copy of the program without the library, or beside a broken one, still writes its curve or
# its estimates, then fails the report with a message naming the library, and exits with 1.
#
# usage: report_library_test.sh <path-to-karvela-cli> <counts.csv> <work-dir>
set -euo pipefail

if [ $# -ne 3 ]; then
    echo "usage: $0 <path-to-karvela-cli> <counts.csv> <work-dir>" >&2
    exit 2
fi
cli=$1
counts=$2
work=$3
rm -rf "$work"
mkdir -p "$work"
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# Every shared library the process loads, as the dynamic loader names them.
loaded() {
    LD_DEBUG=files "$@" 2>&1 >/dev/null | grep -oE 'file=[^ ]+' | sort -u || true
}

if ldd "$cli" | grep -qi 'libQt'; then
    fail "karvela-cli links Qt: $(ldd "$cli" | grep -i libQt | tr '\n' ' ')"
fi

printf 'ID,C0,C1,C2\ncase-1,300,40,5\n' >"$work/cases.csv"
"$cli" fit -o "$work/curve.kvcurve" "$counts" >/dev/null 2>&1 || fail "fit failed"

for command in "fit -o $work/again.kvcurve $counts" \
    "estimate --curve $work/curve.kvcurve -o $work/plain.json $work/cases.csv" \
    "limits --cells 1000 --coefficients 0.001,0.02,0.06"; do
    # shellcheck disable=SC2086
    qt=$(loaded "$cli" $command | grep -i 'qt' || true)
    [ -z "$qt" ] || fail "'karvela-cli ${command%% *}' loads Qt: $qt"
done

if ! qt=$(loaded "$cli" estimate --curve "$work/curve.kvcurve" -o "$work/with.json" \
    --report "$work/with.pdf" "$work/cases.csv" | grep -i 'libQt6Gui'); then
    fail "--report did not load Qt Gui through the report library"
fi
[ "$(head -c 5 "$work/with.pdf" 2>/dev/null)" = "%PDF-" ] || fail "--report wrote no PDF"

# The same program elsewhere: without the library, with a file that is no library, and with a
# library that is not the report library.
mkdir -p "$work/alone"
cp "$cli" "$work/alone/karvela-cli"
libc_math=$(ldd "$cli" | awk '/libm\.so/ {print $3}')
for library in none garbage other; do
    rm -f "$work/alone/libkarvela-report.so" "$work/$library".*
    case $library in
    garbage) echo "not a library" >"$work/alone/libkarvela-report.so" ;;
    other) cp "$libc_math" "$work/alone/libkarvela-report.so" ;;
    esac
    status=0
    "$work/alone/karvela-cli" estimate --curve "$work/curve.kvcurve" -o "$work/$library.json" \
        --report "$work/$library.pdf" "$work/cases.csv" 2>"$work/$library.err" || status=$?
    [ "$status" -eq 1 ] || fail "$library: exit status $status, not 1"
    cmp -s "$work/$library.json" "$work/plain.json" ||
        fail "$library: the estimates were not written whole before the report failed"
    [ ! -e "$work/$library.pdf" ] || fail "$library: a report was written"
    grep -q "$work/$library.pdf: cannot write: the report library" "$work/$library.err" ||
        fail "$library: the message does not name the report library: $(cat "$work/$library.err")"
    case $library in
    none) grep -q "is not installed" "$work/$library.err" || fail "none: $(cat "$work/$library.err")" ;;
    garbage) grep -q "cannot be loaded" "$work/$library.err" || fail "garbage: $(cat "$work/$library.err")" ;;
    other) grep -q "is broken" "$work/$library.err" || fail "other: $(cat "$work/$library.err")" ;;
    esac
done

# fit keeps its curve when the report library is missing.
rm -f "$work/alone/libkarvela-report.so"
status=0
"$work/alone/karvela-cli" fit -o "$work/alone.kvcurve" --report "$work/alone-fit.pdf" "$counts" \
    >/dev/null 2>"$work/alone-fit.err" || status=$?
[ "$status" -eq 1 ] || fail "fit without the library: exit status $status, not 1"
[ -s "$work/alone.kvcurve" ] || fail "fit without the library wrote no curve"

if [ "$failures" -ne 0 ]; then
    echo "$failures failures"
    exit 1
fi
echo "karvela-cli loads Qt only through its report library, and does without it"
