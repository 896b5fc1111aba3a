#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The desktop program must not run the C++ standard streams' initialiser when it loads: it builds
# the whole C++ locale, a few hundred KiB of memory, before the window can appear. Any file of the
# program that includes <iostream> (directly, or through a header such as Boost's root finders
# without core/statistics/boost_roots.h first) brings it back.
#
# usage: check_no_stream_initialiser.sh PROGRAM
set -eu
program=$1
if nm --undefined-only "$program" | grep -q '_ZNSt8ios_base4InitC1Ev'; then
    echo "$program runs std::ios_base::Init at start-up: a file of it includes <iostream>" >&2
    exit 1
fi
echo "no standard stream initialiser in $program"
