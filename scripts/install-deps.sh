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

# shellcheck source=SCRIPTDIR/lib/packages.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/packages.sh"

packages=(
    # toolchain and build
    g++ make cmake ninja-build pkg-config
    # Qt 6 Widgets headers and CMake files (Qt6Test and Qt6Concurrent included; the latter pulls in
    # libqt6concurrent6, with which the Case Assessment window recomputes), moc and rcc, the OpenGL
    # headers Qt's CMake files ask for
    qt6-base-dev qt6-base-dev-tools libgl-dev
    # at run time: Debian ships the xcb (desktop) and offscreen (tests) platform plugins and the
    # JPEG (plot pictures) and ICO (window icon) image plugins inside the Gui library's package
    libqt6gui6
    # the core's numerics and files (header-only): Eigen for the small matrices of the curve fit,
    # Boost.Math for the chi-square and normal distributions, nlohmann-json for the curve file
    libeigen3-dev libboost-math-dev nlohmann-json3-dev
    # karvela-cli's option parser (header-only)
    libcli11-dev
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
    # the style test checks every C++ file against .clang-format
    clang-format
    # the Debian package: cpack's DEB generator finds the binaries with file and their library
    # dependencies with dpkg-shlibdeps (dpkg-dev); its tests run lintian on it, compile the MIME
    # package with update-mime-database (shared-mime-info) and render the manual pages with man
    # and groff (man-db, groff-base)
    file dpkg-dev lintian shared-mime-info man-db groff-base
    # packaging/icons/render.sh renders the icon's PNGs from its SVG (rsvg-convert)
    librsvg2-bin
    # the smoke test and the start-up benchmark: a real X server, key presses, screenshots, and a
    # small Xlib client in python3 that closes the window the way a window manager does
    xvfb xauth xdotool imagemagick python3 libx11-6
    # the report tests read the PDF reports back as text (pdftotext), and their pages are looked
    # at as pictures (pdftoppm)
    poppler-utils
)

mapfile -t missing < <(missing_packages "${packages[@]}")
if [ ${#missing[@]} -eq 0 ]; then
    echo "install-deps: all ${#packages[@]} packages are installed; nothing to do"
    exit 0
fi
install_packages install-deps "${missing[@]}"
