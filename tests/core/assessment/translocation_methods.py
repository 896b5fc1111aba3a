#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# The numbers translocation_methods_test.cpp is pinned to, worked out apart
# from the program with mpmath at 40 digits: a painted case of 400, 60, 25, 15
# cells with 0..3 translocations, K = 2.5 (fg = 0.4) and a background count of
# 10, on the curve 0.001 + 0.02 D + 0.06 D^2 with a covariance. Run it with
# python3 (mpmath needed) to print them again.
from mpmath import mp, mpf, sqrt, exp, findroot, gammainc, diff, matrix, inverse
mp.dps = 40
C, A, B = mpf('0.001'), mpf('0.02'), mpf('0.06')
V = matrix([[mpf('1e-7'),0,0],[0,mpf('2e-5'),mpf('-1e-5')],[0,mpf('-1e-5'),mpf('1.6e-5')]])
dist = [400, 60, 25, 15]
N = sum(dist); X = sum(k*c for k,c in enumerate(dist)); X2 = sum(k*k*c for k,c in enumerate(dist))
K = mpf('2.5'); Xc = mpf(10); Z = mpf('1.96')
def Y(D, c=C, a=A, b=B): return c + a*D + b*D*D
def dose(y, c=C, a=A, b=B):
    if y <= c: return mpf(0)
    return findroot(lambda D: Y(D,c,a,b) - y, (mpf(0), mpf(100)), solver='anderson')
def v(D):
    g = [1, D, D*D]
    return sum(g[i]*V[i,j]*g[j] for i in range(3) for j in range(3))
def gq(a, p):  # regularised lower incomplete gamma P(a, x) = p
    return findroot(lambda x: gammainc(a, 0, x, regularized=True) - p, mpf(a))
def garwood(x, alpha):
    return gq(x, alpha/2), gq(x+1, 1-alpha/2)
def gy(count): return max((count - Xc)*K/N, mpf(0))
y = gy(X)
print("N", N, "X", X, "y", y)
out = {}
# normal
s = sqrt(X)/N
lo, up = max((X/mpf(N) - Z*s)*K - Xc*K/N, 0), (X/mpf(N) + Z*s)*K - Xc*K/N
out['normal'] = ((lo, y, up), (dose(lo), dose(y), dose(up)))
# exact
L, U = garwood(X, mpf('0.05'))
out['exact'] = ((gy(L), y, gy(U)), (dose(gy(L)), dose(y), dose(gy(U))))
# merkle
def chi2inv(p, df): return 2*gq(mpf(df)/2, p)
for name, level in (('merkle83', mpf('0.83')), ('merkle95', mpf('0.95'))):
    L, U = garwood(X, 1-level)
    yl, yu = gy(L), gy(U)
    R = sqrt(chi2inv(level, 3))
    dl = findroot(lambda D: Y(D) + R*sqrt(v(D)) - yl, (mpf('0.001'), dose(y)), solver='anderson')
    du = findroot(lambda D: Y(D) - R*sqrt(v(D)) - yu, (dose(y), mpf(20)), solver='anderson')
    out[name] = ((yl, y, yu), (dl, dose(y), du))
# delta, derivatives by numerical differentiation of the root
var = (X2 - mpf(X)**2/N)/(N-1); DI = var/(mpf(X)/N)
sdy = (sqrt(var/N) if DI >= 1 else sqrt(X)/N) * K
D = dose(y)
h = [diff(lambda t: dose(y, t, A, B), C), diff(lambda t: dose(y, C, t, B), A),
     diff(lambda t: dose(y, C, A, t), B), diff(lambda t: dose(t), y)]
vd = h[3]**2*sdy**2 + sum(h[i]*V[i,j]*h[j] for i in range(3) for j in range(3))
sd = sqrt(vd)
out['delta'] = ((max(y - Z*sdy, 0), y, y + Z*sdy), (max(D - Z*sd, 0), D, D + Z*sd))
print("DI", DI)
# Dolphin on the painted counts, then lambda scaled by K less the background yield
r = mpf(X)/(N - dist[0])
lam = findroot(lambda l: l/(1-exp(-l)) - r, r)
f = X/(lam*N)
a = f + (1-f)*exp(lam)
I = matrix([[N*f*((f-1)/a + 1/lam), N/a], [N/a, N*(exp(lam)-1)/(f*a)]])
Ci = inverse(I)
lg = lam*K - Xc*K/N
vl = Ci[0,0]*K*K; clf = Ci[0,1]*K; vf = Ci[1,1]
DL = dose(lg)
hl = [diff(lambda t: dose(lg, t, A, B), C), diff(lambda t: dose(lg, C, t, B), A),
      diff(lambda t: dose(lg, C, A, t), B), diff(lambda t: dose(t), lg)]
vdl = hl[3]**2*vl + sum(hl[i]*V[i,j]*hl[j] for i in range(3) for j in range(3))
D0 = mpf('2.7')
def F(Dv, fv): return fv/(fv + (1-fv)*exp(-Dv/D0))
dFdD = diff(lambda t: F(t, f), DL); dFdf = diff(lambda t: F(DL, t), f)
vF = dFdD**2*vdl + dFdf**2*vf + 2*dFdD*hl[3]*dFdf*clf
out['dolphin'] = ((lg - Z*sqrt(vl), lg, lg + Z*sqrt(vl)), (DL - Z*sqrt(vdl), DL, DL + Z*sqrt(vdl)),
                  (F(DL,f) - Z*sqrt(vF), F(DL,f), F(DL,f) + Z*sqrt(vF)), f)
for k, val in out.items():
    print(k)
    for t in val:
        if isinstance(t, tuple): print("   ", ", ".join(mp.nstr(x, 17) for x in t))
        else: print("   f", mp.nstr(t, 17))
