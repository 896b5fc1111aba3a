#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Every C++ file of the program, its tests, benchmarks and fuzz harnesses is formatted as the
# repository's .clang-format says. Lists each file that is not, with clang-format's first
# difference; `clang-format -i FILE` formats it. Other versions of clang-format than Debian 12's
# (14) may format a few constructs differently.
#
# usage: check_clang_format.sh CLANG-FORMAT SOURCE-DIR
set -eu
clang_format=$1
root=$2
command -v "$clang_format" >/dev/null || {
    echo "no $clang_format: scripts/install-deps.sh installs the package clang-format" >&2
    exit 1
}
cd "$root"
files=$(find src tests bench fuzz -type f \( -name '*.h' -o -name '*.cpp' \) | LC_ALL=C sort)
[ -n "$files" ] || { echo "no C++ files found under $root" >&2; exit 1; }
# One run over all of them; clang-format names each file that differs, with the first difference.
# shellcheck disable=SC2086 # the file names hold no blanks
if ! report=$("$clang_format" --style=file --dry-run --Werror $files 2>&1); then
    echo "$report" | grep 'error: code should be clang-formatted' | cut -d: -f1 | uniq |
        sed 's/^/not formatted: /' >&2
    echo "$report" >&2
    exit 1
fi
echo "$(echo "$files" | wc -l) files formatted as .clang-format says"
