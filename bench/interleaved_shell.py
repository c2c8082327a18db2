#!/usr/bin/env python3
"""Wall time of pairs of shell commands, run interleaved: each round runs
every command once, in order, so that a change of the machine's load (the
machine is shared) touches both sides of a pair alike.

    interleaved_shell.py RUNS 'name|command|peer command' ...

Each command runs through sh with its standard output discarded; a command
that fails ends the benchmark. Prints, per pair, the median wall time of
both sides with their spread (lowest to highest of the runs) and the ratio
of the medians, command / peer (below 1: the command is faster).
"""
import statistics
import subprocess
import sys
import time


def run_once(command):
    start = time.perf_counter()
    done = subprocess.run(["sh", "-c", command], stdout=subprocess.DEVNULL)
    wall = time.perf_counter() - start
    if done.returncode != 0:
        sys.exit(f"'{command}' failed with {done.returncode}")
    return wall


def main():
    runs = int(sys.argv[1])
    pairs = [p.split("|", 2) for p in sys.argv[2:]]
    times = [([], []) for _ in pairs]
    for _ in range(runs):
        for k, (_, ours, peer) in enumerate(pairs):
            times[k][0].append(run_once(ours))
            times[k][1].append(run_once(peer))
    print(f"{runs} interleaved runs; median wall time in s (lowest to highest);"
          " ratio of the medians")
    for (name, _, _), (ours, peer) in zip(pairs, times):
        m0, m1 = statistics.median(ours), statistics.median(peer)
        print(f"  {name:44} {m0:8.3f} ({min(ours):.3f} to {max(ours):.3f})"
              f" {m1:8.3f} ({min(peer):.3f} to {max(peer):.3f})  ratio {m0 / m1:.2f}")


if __name__ == "__main__":
    main()
