// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Boost's root finders, without <iostream>.
//
// Boost's root finders include <iostream> for their instrumented builds only.
// With GCC's library every file that includes it runs the standard streams'
// initialiser when the program loads, and that builds the C++ locale with all
// its facets: some 450 KiB of the library brought into memory, and time spent,
// before the window is shown. Nothing in the core writes to the standard
// streams, so the header is held back while Boost's are read; a later
// #include <iostream> still works, as the header was never read.
//
// Include this before any Boost.Math header: the distributions include the
// root finders too.
//
// From GCC 13 on, libstdc++ initialises the standard streams once, inside the
// shared library, and <iostream> costs a file nothing at load: the header is
// read as usual there. Once the project requires GCC 13, this file goes and
// its users include <boost/math/tools/roots.hpp> themselves.

#include <istream>
#include <ostream>

#if defined(__GLIBCXX__) && defined(_GLIBCXX_RELEASE) && _GLIBCXX_RELEASE < 13 &&                  \
    !defined(_GLIBCXX_IOSTREAM) && !defined(BOOST_MATH_INSTRUMENT)
#define _GLIBCXX_IOSTREAM 1
#define KARVELA_HOLDS_BACK_IOSTREAM
#endif

#include <boost/math/tools/roots.hpp>

#ifdef KARVELA_HOLDS_BACK_IOSTREAM
#undef _GLIBCXX_IOSTREAM
#undef KARVELA_HOLDS_BACK_IOSTREAM
#endif
