// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Boost's Gauss-Kronrod quadrature, without <iostream>.
//
// Its Legendre-Stieltjes polynomials include <iostream>, and with GCC's
// library before 13 a program that links a file including it runs the
// standard streams' initialiser at load, before the window is shown (see
// boost_roots.h, which holds the header back the same way and for the same
// reason). Nothing here writes to a stream. Include this in place of
// <boost/math/quadrature/gauss_kronrod.hpp>.

#include "core/statistics/boost_roots.h"

#include <istream>
#include <ostream>

#if defined(__GLIBCXX__) && defined(_GLIBCXX_RELEASE) && _GLIBCXX_RELEASE < 13 &&                  \
    !defined(_GLIBCXX_IOSTREAM) && !defined(BOOST_MATH_INSTRUMENT)
#define _GLIBCXX_IOSTREAM 1
#define KARVELA_HOLDS_BACK_IOSTREAM
#endif

#include <boost/math/quadrature/gauss_kronrod.hpp>

#ifdef KARVELA_HOLDS_BACK_IOSTREAM
#undef _GLIBCXX_IOSTREAM
#undef KARVELA_HOLDS_BACK_IOSTREAM
#endif
