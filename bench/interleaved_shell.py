#!/usr/bin/env python3
"""Wall and CPU time of pairs of shell commands, run interleaved: each round
runs every command once, in order, so that a change of the machine's load
(the machine is shared) touches both sides of a pair alike.

    interleaved_shell.py RUNS 'name|command|peer command' ...

Each command runs through sh with its standard output discarded; a command
that fails ends the benchmark. Its CPU time is user + system of sh and every
process it waited for (a pipeline's both sides). Prints, per pair, the
median wall time of both sides with their spread (lowest to highest of the
runs) and the ratio of the medians, command / peer (below 1: the command is
faster), then the same for the CPU time. On a loaded machine the CPU time
is the steadier figure; for threads against one thread, read the wall time.
"""
import os
import statistics
import subprocess
import sys
import time


def run_once(command):
    start = time.perf_counter()
    child = subprocess.Popen(["sh", "-c", command], stdout=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.perf_counter() - start
    code = os.waitstatus_to_exitcode(status)
    if code != 0:
        sys.exit(f"'{command}' failed with {code}")
    return wall, usage.ru_utime + usage.ru_stime


def line(name, kind, ours, peer):
    m0, m1 = statistics.median(ours), statistics.median(peer)
    ratio = m0 / m1 if m1 > 0 else float("inf")
    return (f"  {name:44} {kind:4} {m0:8.3f} ({min(ours):.3f} to {max(ours):.3f})"
            f" {m1:8.3f} ({min(peer):.3f} to {max(peer):.3f})  ratio {ratio:.2f}")


def main():
    runs = int(sys.argv[1])
    pairs = [p.split("|", 2) for p in sys.argv[2:]]
    walls = [([], []) for _ in pairs]
    cpus = [([], []) for _ in pairs]
    for _ in range(runs):
        for k, (_, ours, peer) in enumerate(pairs):
            for side, command in enumerate((ours, peer)):
                wall, cpu = run_once(command)
                walls[k][side].append(wall)
                cpus[k][side].append(cpu)
    print(f"{runs} interleaved runs; median wall and CPU time in s (lowest to"
          " highest); ratio of the medians")
    for (name, _, _), wall, cpu in zip(pairs, walls, cpus):
        print(line(name, "wall", *wall))
        print(line(name, "cpu", *cpu))


if __name__ == "__main__":
    main()
