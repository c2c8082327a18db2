#!/usr/bin/env python3
"""Expected ECM curves and CPU time per factor at given bounds, from the
factored orders of the curves' starting points (bench/ecm-curve-orders.sh).

A curve with bounds B1, B2 finds p exactly when every prime power of the
order is at most B1 but for at most one prime in (B1, B2]. The chance per
curve is pooled over all the lines (all primes, all curves); the time per
curve is modelled as STAGE1 seconds per unit of B1 plus STAGE2 seconds per
prime in (B1, B2] (ecm_curve_bench measures both: with B2 = 0, and with a
B2), and the expected time per factor is the time per curve over the chance.
Per prime it also prints the first curve that finds it.
  python3 bench/ecm_expected_curves.py orders.txt 11000,50000 50,100,200
"""
import functools
import os
import subprocess
import sys

STAGE1 = float(os.environ.get("STAGE1", "0.485e-6"))
STAGE2 = float(os.environ.get("STAGE2", "28.8e-9"))


@functools.lru_cache(None)
def prime_pi(x):
    out = subprocess.run(["gp", "-q", "-D", "colors=no"], input="print(primepi(%d))\n" % x,
                         capture_output=True, text=True, check=True).stdout
    return int(out.split()[-1])


def finds(order, b1, b2):
    above = False
    for prime, exponent in order:
        if prime**exponent <= b1:
            continue
        if exponent == 1 and b1 < prime <= b2 and not above:
            above = True
            continue
        return False
    return True


def main():
    curves = {}
    for line in open(sys.argv[1]):
        fields = line.split()
        if len(fields) < 2 or not fields[0].isdigit():
            continue
        order = [tuple(map(int, f.split("^"))) for f in fields[2:]]
        curves.setdefault(int(fields[0]), []).append(order)
    total = sum(len(c) for c in curves.values())
    print("%d primes, %d curves" % (len(curves), total))
    for b1 in map(int, sys.argv[2].split(",")):
        for multiple in map(int, sys.argv[3].split(",")):
            b2 = b1 * multiple
            hits = sum(finds(o, b1, b2) for c in curves.values() for o in c)
            seconds = STAGE1 * b1 + STAGE2 * (prime_pi(b2) - prime_pi(b1))
            first = [next((str(i + 1) for i, o in enumerate(c) if finds(o, b1, b2)), ">%d" % len(c))
                     for _, c in sorted(curves.items())]
            expected = total / hits if hits else float("inf")
            print("B1 %d, B2 %d B1: %d hits, %.0f curves expected, %.1f ms per curve, "
                  "%.2f s per factor; first curves %s" %
                  (b1, multiple, hits, expected, 1000 * seconds, seconds * expected, " ".join(first)))


main()
