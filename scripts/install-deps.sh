#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Installs the Debian 12 packages that building, testing and running Karvela need, and nothing
# else. Installs only what is missing, so it does nothing (and asks for no password) when all of
# it is there. Runs as root, or through sudo for any other user; never reads standard input.
#
# Packages are installed without their recommendations, so every one that is needed is named
# below, even where another package would have pulled it in through a recommendation.
set -euo pipefail

packages=(
    # toolchain and build
    g++ make cmake ninja-build pkg-config
    # Qt 6 Widgets headers and CMake files (Qt6Test included), moc and rcc, the OpenGL headers
    # Qt's CMake files ask for
    qt6-base-dev qt6-base-dev-tools libgl-dev
    # at run time: Debian ships the xcb (desktop) and offscreen (tests) platform plugins and the
    # JPEG (plot pictures) and ICO (window icon) image plugins inside the Gui library's package
    libqt6gui6
    # fonts: Tahoma is rarely installed and DejaVu Sans stands in for it; without any font no text
    # is drawn at all. The formulas are set in italics, which only the extra package has as a real
    # face (without it Qt slants the upright one, and the pictures differ from machine to machine).
    # fontconfig builds the system's font cache when fonts are installed, so that no start of the
    # program has to scan the fonts itself.
    fonts-dejavu-core fonts-dejavu-extra fontconfig
    # "View help..." opens the help page through the desktop's default browser
    xdg-utils
    # tests and benchmarks, and the checks of the menu entry and the AppStream data
    libgtest-dev libgmock-dev libbenchmark-dev desktop-file-utils appstream
    # the smoke test and the start-up benchmark: a real X server, key presses, screenshots, and a
    # small Xlib client in python3 that closes the window the way a window manager does
    xvfb xauth xdotool imagemagick python3 libx11-6
)

missing=()
for p in "${packages[@]}"; do
    # One status line per installed architecture of the package.
    status=$(dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null || true)
    case $status in
        *"install ok installed"*) ;;
        *) missing+=("$p") ;;
    esac
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

if ! command -v apt-get >/dev/null; then
    echo "install-deps: no apt-get here; please install the equivalents of: ${missing[*]}" >&2
    exit 1
fi

as_root=(env)
if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
        echo "install-deps: these packages are missing: ${missing[*]}" >&2
        echo "install-deps: run this script as root, or install sudo, to install them" >&2
        exit 1
    fi
    # env after sudo, because sudo resets the environment and apt must not ask questions
    as_root=(sudo env)
fi

echo "install-deps: installing ${missing[*]}"
"${as_root[@]}" DEBIAN_FRONTEND=noninteractive apt-get update </dev/null
"${as_root[@]}" DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends \
    "${missing[@]}" </dev/null
