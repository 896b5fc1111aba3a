#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# check_mime_types.sh PACKAGE.xml SCRATCH
#
# Compiles the MIME package alone into SCRATCH/mime with update-mime-database,
# as a desktop's database would hold it, and checks what a file manager reads
# from there: the glob of each type, its parent type and its icon.
set -euo pipefail

package=$1
scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch/mime/packages"
cp "$package" "$scratch/mime/packages/"
if ! messages=$(XDG_DATA_DIRS=$scratch XDG_DATA_HOME=$scratch update-mime-database "$scratch/mime" 2>&1) || [ -n "$messages" ]; then
    echo "update-mime-database refused $package:"
    echo "$messages"
    exit 1
fi

status=0
expect() {  # FILE LINE: the compiled database's FILE holds LINE
    if ! grep -qxF -- "$2" "$scratch/mime/$1"; then
        echo "mime/$1 lacks: $2"
        status=1
    fi
}
# x.kvcurve and x.kvc map to Karvela's types by their extension alone.
expect globs2 '50:application/x-karvela-curve:*.kvcurve'
expect globs2 '50:application/x-karvela-parameters:*.kvc'
expect subclasses 'application/x-karvela-curve application/json'
expect subclasses 'application/x-karvela-parameters text/plain'
expect icons 'application/x-karvela-curve:org.karvela.Karvela'
expect icons 'application/x-karvela-parameters:org.karvela.Karvela'
for type in application/x-karvela-curve application/x-karvela-parameters; do
    if ! grep -q '<comment>[^<]' "$scratch/mime/$type.xml"; then
        echo "$type has no comment"
        status=1
    fi
done
# Nothing else: CSV stays with whatever the desktop gives it.
if grep -v -e '^#' -e 'x-karvela-' "$scratch/mime/globs2"; then
    echo "the package claims other globs (above)"
    status=1
fi
exit $status
