#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages that building, testing and running Karvela need.
# Does nothing (and asks for no password) when everything is already there.
set -euo pipefail

packages=(
    # toolchain and build
    g++ make cmake ninja-build pkg-config
    # Qt 6 widgets, its tools, the X11 and offscreen platform plugins, the JPEG plugin
    qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libqt6gui6 libgl-dev
    # fonts: Tahoma is rarely installed, DejaVu Sans stands in for it
    fonts-dejavu-core
    # tests and benchmarks
    libgtest-dev libgmock-dev libbenchmark-dev
    # the smoke test and the start-up benchmark run the real window in a virtual X server
    xvfb xauth x11-utils xdotool imagemagick
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing missing packages: ${missing[*]}"
sudo=()
if [ "$(id -u)" -ne 0 ]; then
    sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update
"${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
