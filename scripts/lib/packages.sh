# shellcheck shell=bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Installs missing Debian packages for the scripts that need some: each keeps its own list, with
# the reasons, and sources this file for the mechanism.
#
#   missing_packages PACKAGE...       prints those of the packages that are not installed
#   install_packages NAME PACKAGE...  installs them; NAME starts every message
#
# Packages are installed without their recommendations, as root or through sudo for any other
# user; apt never reads standard input. Without apt-get, or without sudo for a user who is not
# root, install_packages says what is missing and ends the script with status 1.

missing_packages() {
    local p status
    for p in "$@"; do
        # One status line per installed architecture of the package.
        status=$(dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null || true)
        case $status in
            *"install ok installed"*) ;;
            *) echo "$p" ;;
        esac
    done
}

install_packages() {
    local name=$1
    shift
    [ $# -eq 0 ] && return 0
    if ! command -v apt-get >/dev/null; then
        echo "$name: no apt-get here; please install the equivalents of: $*" >&2
        exit 1
    fi
    local as_root=(env)
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null; then
            echo "$name: these packages are missing: $*" >&2
            echo "$name: run this as root, or install sudo, to install them" >&2
            exit 1
        fi
        # env after sudo, because sudo resets the environment and apt must not ask questions
        as_root=(sudo env)
    fi
    echo "$name: installing $*"
    "${as_root[@]}" DEBIAN_FRONTEND=noninteractive apt-get update </dev/null
    "${as_root[@]}" DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends \
        "$@" </dev/null
}
