#!/usr/bin/env bash
# Which ECM curves find which factor, without running them: for each of
# COUNT random primes p of DIGITS digits (gp's nextprime of a random number
# from seed SEED) and for sigma = 6, 7, ... (CURVES of them, the curves the
# driver runs first), the order of Suyama's starting point modulo p,
# factored, from PARI/GP's ellorder on the Weierstrass form of the curve B
# y^2 = x^3 + A x^2 + x through the point (SEA point counting; pari-seadata
# makes it about ten times faster). A curve with bounds B1, B2 finds p
# exactly when every prime power of that order is at most B1 but for at
# most one prime in (B1, B2]; bench/ecm_expected_curves.py reads the lines
# ("index sigma l^e l^e ...") and gives the chance per curve and the
# expected CPU time per factor at any bounds. Checked against the program:
# it finds p at the first curve the orders say (ecm_curve_bench).
#   DIGITS=25 COUNT=16 CURVES=1200 SEED=2929 bash bench/ecm-curve-orders.sh > orders.txt
set -euo pipefail
digits="${DIGITS:-25}"
count="${COUNT:-16}"
curves="${CURVES:-1200}"
seed="${SEED:-2929}"
gp -q -D colors=no <<GP
default(parisizemax, 10^9);
ord(p, s) = {
  my(u = Mod(s^2 - 5, p), v = Mod(4 * s, p), x0, A, B, E);
  x0 = u^3 / v^3; A = (v - u)^3 * (3 * u + v) / (4 * u^3 * v) - 2;
  B = x0^3 + A * x0^2 + x0;
  E = ellinit([0, lift(A * B), 0, lift(B^2), 0], p);
  ellorder(E, [lift(B * x0), lift(B^2)]);
}
setrand($seed);
ps = vector($count, i, nextprime(10^($digits - 1) + random(9 * 10^($digits - 1))));
{
  for (i = 1, #ps,
    for (s = 6, 6 + $curves - 1,
      my(f = factor(ord(ps[i], s)));
      print1(i, " ", s);
      for (k = 1, #f~, print1(" ", f[k, 1], "^", f[k, 2]));
      print()));
}
GP
