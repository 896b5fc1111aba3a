#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Renders the icon's PNGs, one per size of the hicolor theme that Karvela
# installs, from the SVG beside this script: NxN/org.karvela.Karvela.png. Run
# it after changing the SVG and commit what it writes; the build only copies
# the files. Needs rsvg-convert (librsvg2-bin, in scripts/install-deps.sh).
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
svg=$here/org.karvela.Karvela.svg
for size in 16 22 24 32 48 64 128 256; do
    mkdir -p "$here/${size}x${size}"
    rsvg-convert --width "$size" --height "$size" --format png \
        --output "$here/${size}x${size}/org.karvela.Karvela.png" "$svg"
done
