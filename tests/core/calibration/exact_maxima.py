#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# The exact maxima of the Poisson likelihood that curve_fit_test.cpp holds the
# fits of the Barquinero (1995) counts to: Newton's method on the score
# equations sum w (X/mu - 1) a = 0 of mu = N (C + alpha D + beta D^2), in
# 40-digit arithmetic with mpmath, from a start near the maximum, until the
# step is below 1e-35 of every coefficient. Run it with python3 (mpmath
# needed) to print them again.
from mpmath import mp, mpf, matrix, lu_solve

mp.dps = 40

# D, C0..C5
POINTS = [
    ("0", [4992, 8, 0, 0, 0, 0]),
    ("0.1", [4988, 14, 0, 0, 0, 0]),
    ("0.25", [1987, 20, 1, 0, 0, 0]),
    ("0.5", [1947, 55, 0, 0, 0, 0]),
    ("0.75", [1736, 92, 4, 0, 0, 0]),
    ("1", [1064, 99, 5, 0, 0, 0]),
    ("1.5", [474, 76, 12, 0, 0, 0]),
    ("2", [251, 63, 17, 2, 0, 0]),
    ("3", [104, 72, 15, 2, 0, 0]),
    ("4", [35, 41, 21, 4, 2, 0]),
    ("5", [11, 19, 11, 9, 6, 3]),
]


def rows():
    for d, counts in POINTS:
        yield mpf(d), mpf(sum(counts)), mpf(sum(k * c for k, c in enumerate(counts)))


def fit(powers, background=None, start=None):
    """powers: the powers of D fitted (0 for C, 1 for alpha, 2 for beta)."""
    b = [mpf(s) for s in start]
    for _ in range(200):
        g = matrix(len(powers), 1)
        h = matrix(len(powers), len(powers))
        for d, n, x in rows():
            a = [n * d**p for p in powers]
            mu = (n * background if background is not None else 0) + sum(ai * bi for ai, bi in zip(a, b))
            for i in range(len(powers)):
                g[i] += (x / mu - 1) * a[i]
                for j in range(len(powers)):
                    h[i, j] += x / mu**2 * a[i] * a[j]
        step = lu_solve(h, g)
        b = [bi + step[i] for i, bi in enumerate(b)]
        if all(abs(step[i]) < mpf('1e-35') * abs(b[i]) for i in range(len(b))):
            return b
    raise RuntimeError("no convergence")


for name, powers, background, start in [
    ("linear-quadratic", [0, 1, 2], None, ["0.00128", "0.021", "0.063"]),
    ("linear", [0, 1], None, ["0.0007", "0.11"]),
    ("linear-quadratic, C fixed at 0.001", [1, 2], mpf("0.001"), ["0.022", "0.0625"]),
]:
    print(name, [mp.nstr(v, 25) for v in fit(powers, background, start)])
