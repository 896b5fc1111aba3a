#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# The exact maxima of the negative-binomial likelihood over the cells that
# negative_binomial_fit_test.cpp holds the fits of the Barquinero (1995)
# counts to: Newton's method on (C, alpha, beta, theta) jointly, with the
# analytic gradient and Hessian of sum over cells of ln P(k; m, theta),
# m = C + alpha D + beta D^2, in 40-digit arithmetic with mpmath, until the
# step is below 1e-35 of every parameter. Then the standard errors of the
# coefficients from the expected information with theta held, sum N/V x x',
# theta's from its observed information with the means held, and the
# log-likelihood. Run it with python3 (mpmath needed) to print them again.
from mpmath import mp, mpf, matrix, lu_solve, log, loggamma, sqrt, inverse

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


def mean(d, powers, b, background):
    return (background or 0) + sum(bi * d**p for bi, p in zip(b, powers))


def fit(points, powers, background, start):
    q = len(powers)
    par = [mpf(s) for s in start]  # coefficients, then theta
    for _ in range(300):
        b, t = par[:q], par[q]
        g = matrix(q + 1, 1)
        h = matrix(q + 1, q + 1)
        for d, counts in points:
            d = mpf(d)
            x = [d**p for p in powers]
            m = mean(d, powers, b, background)
            for k, c in enumerate(counts):
                if c == 0:
                    continue
                gm = k / m - (t + k) / (t + m)
                gt = sum(1 / (t + j) for j in range(k)) + log(t) + 1 - log(t + m) - (t + k) / (t + m)
                hmm = -k / m**2 + (t + k) / (t + m) ** 2
                hmt = (k - m) / (t + m) ** 2
                htt = -sum(1 / (t + j) ** 2 for j in range(k)) + 1 / t - 1 / (t + m) - (m - k) / (t + m) ** 2
                for i in range(q):
                    g[i] += c * gm * x[i]
                    h[i, q] += c * hmt * x[i]
                    h[q, i] += c * hmt * x[i]
                    for j in range(q):
                        h[i, j] += c * hmm * x[i] * x[j]
                g[q] += c * gt
                h[q, q] += c * htt
        step = lu_solve(h, -g)
        par = [p - s for p, s in zip(par, -step)]
        if all(abs(step[i]) < mpf("1e-35") * abs(par[i]) for i in range(q + 1)):
            break
    else:
        raise RuntimeError("no convergence")
    b, t = par[:q], par[q]
    info = matrix(q, q)
    it = mpf(0)
    ll = mpf(0)
    for d, counts in points:
        d = mpf(d)
        x = [d**p for p in powers]
        m = mean(d, powers, b, background)
        n = sum(counts)
        w = n / (m + m**2 / t)
        for i in range(q):
            for j in range(q):
                info[i, j] += w * x[i] * x[j]
        for k, c in enumerate(counts):
            if c == 0:
                continue
            it += c * (sum(1 / (t + j) ** 2 for j in range(k)) - 1 / t + 2 / (m + t) - (k + t) / (m + t) ** 2)
            ll += c * (loggamma(k + t) - loggamma(t) - loggamma(k + 1) + t * log(t / (t + m)) + k * log(m / (t + m)))
    cov = inverse(info)
    return b, t, [sqrt(cov[i, i]) for i in range(q)], 1 / sqrt(it), ll


below1 = [p for p in POINTS if mpf(p[0]) < 1]
for name, points, powers, background, start in [
    ("lq", POINTS, [0, 1, 2], None, ["0.00128", "0.021", "0.063", "46"]),
    ("linear below 1 Gy", below1, [0, 1], None, ["0.001", "0.054", "2.1"]),
    ("lq, C fixed at 0.001", POINTS, [1, 2], mpf("0.001"), ["0.022", "0.0625", "40"]),
]:
    b, t, se, tse, ll = fit(points, powers, background, start)
    print(name)
    print("  coefficients", [mp.nstr(v, 20) for v in b])
    print("  theta", mp.nstr(t, 20), "theta_se", mp.nstr(tse, 12))
    print("  se", [mp.nstr(v, 15) for v in se])
    print("  logL", mp.nstr(ll, 16))
