#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# run_lintian.sh SCRATCH
#
# Runs lintian, with its default errors and warnings, on the package that
# build_deb.sh left in SCRATCH; any error or warning fails. Without lintian the
# check is skipped with status 77 (scripts/install-deps.sh installs it).
set -euo pipefail

if ! command -v lintian >/dev/null; then
    echo "lintian is not installed; skipped"
    exit 77
fi
debs=("$1"/*.deb)
status=0
output=$(lintian --fail-on error,warning --tag-display-limit 0 "${debs[0]}" 2>&1) || status=$?
echo "$output"
if [ $status -ne 0 ] || grep -qE '^(E|W): ' <<<"$output"; then
    echo "lintian: status $status"
    exit 1
fi
echo "lintian: no error and no warning"
