#!/usr/bin/env python3
"""Whole-process CPU time (user + system) and wall time of command pairs,
run interleaved: each round runs every command once, so that a change of the
machine's load touches both sides of a pair alike.

    interleaved_cpu.py RUNS 'name|command' 'name|command' ...

The commands come in pairs (taravel first, then its peer); each is split like
a shell word list and run without a shell, its output discarded. Prints the
median wall and CPU time of each command and the ratios of the medians.
"""
import os
import shlex
import statistics
import subprocess
import sys
import time


def run_once(argv):
    start = time.perf_counter()
    child = subprocess.Popen(argv, stdout=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.perf_counter() - start
    child.returncode = os.waitstatus_to_exitcode(status)
    if child.returncode != 0:
        sys.exit(f"{argv[0]} failed with {child.returncode}")
    return wall, usage.ru_utime + usage.ru_stime


def main():
    runs = int(sys.argv[1])
    cases = [c.split("|", 1) for c in sys.argv[2:]]
    if len(cases) % 2:
        sys.exit("the commands come in pairs")
    walls = [[] for _ in cases]
    cpus = [[] for _ in cases]
    for _ in range(runs):
        for k, (_, command) in enumerate(cases):
            wall, cpu = run_once(shlex.split(command))
            walls[k].append(wall)
            cpus[k].append(cpu)
    print(f"{runs} interleaved runs; medians in ms (spread: interquartile range);"
          " ratio taravel / peer (below 1: taravel is faster)")
    print(f"  {'case':32} {'wall':>14} {'peer':>14} {'ratio':>6} {'cpu':>14} {'peer':>14} {'ratio':>6}")

    def summary(values):
        q = statistics.quantiles(values, n=4)
        return statistics.median(values), q[2] - q[0]

    for k in range(0, len(cases), 2):
        (w0, iw0), (w1, iw1) = summary(walls[k]), summary(walls[k + 1])
        (c0, ic0), (c1, ic1) = summary(cpus[k]), summary(cpus[k + 1])
        print(f"  {cases[k][0]:32} {w0 * 1e3:7.2f} ±{iw0 * 1e3:5.2f} {w1 * 1e3:7.2f} ±{iw1 * 1e3:5.2f}"
              f" {w0 / w1:6.2f} {c0 * 1e3:7.2f} ±{ic0 * 1e3:5.2f} {c1 * 1e3:7.2f} ±{ic1 * 1e3:5.2f}"
              f" {c0 / c1:6.2f}")


if __name__ == "__main__":
    main()
