#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# build_deb.sh BUILD_DIR SCRATCH
#
# Builds the Debian package of the build tree with cpack into SCRATCH (emptied
# first), for the checks that read it. The build tree is only read, but for the
# install_manifest.txt that every installation of it writes.
set -euo pipefail

build=$1
scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch"
if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch" >"$scratch/cpack.log" 2>&1; then
    cat "$scratch/cpack.log"
    exit 1
fi
shopt -s nullglob
debs=("$scratch"/*.deb)
if [ ${#debs[@]} -ne 1 ]; then
    echo "cpack made ${#debs[@]} packages in $scratch, not one"
    cat "$scratch/cpack.log"
    exit 1
fi
echo "built ${debs[0]}"
