#!/usr/bin/env bash
# Safe primes of 1536 bits, one process per prime, side by side in one run:
#
#   taravel --random 1536 --safe --threads 1   against openssl prime -generate
#                                              -safe -bits 1536
#   taravel --random 1536 --safe --threads 2   against --threads 1
#
# Each round runs the three commands once, in turn, so that a change of the
# machine's load reaches all of them. A draw's time is random (the number of
# tries is about geometric, so one draw may take several times the mean):
# the figure is the mean over the rounds, with the median, the range and the
# means of the first and second half of the rounds as its spread. CPU time is
# the process's user + system time; wall time is what a user waits, and what
# two threads can shorten. Prints the CPU, the load before and after.
# First, the step that dominates a draw: one strong base-2 test of a number
# of the size, Veltrum's one-number and eight-lane forms against GMP's
# mpz_powm and OpenSSL's BN_mod_exp_mont (bench/base2_power_bench.cpp).
#   ROUNDS=20 BITS=1536 bash bench/run-safe-prime-bench.sh
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${TARAVEL:-}" ]; then
  bash scripts/setup.sh bench
  cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARAVEL_BUILD_TESTS=OFF \
    -DTARAVEL_BUILD_BENCH=ON >/dev/null
  cmake --build build-bench -j "${JOBS:-2}" --target taravel base2_power_bench
fi
taravel="${TARAVEL:-$PWD/build-bench/taravel}"
power_bench="${POWER_BENCH:-$PWD/build-bench/bench/base2_power_bench}"
bits="${BITS:-1536}"

echo "CPU: $(lscpu | sed -n 's/^Model name: *//p'), $(nproc) cores;" \
  "kernel: $("$taravel" --version | sed -n 's/^Veltrum kernel: //p'); $(openssl version)"
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
if [ -x "$power_bench" ]; then "$power_bench" "$bits" 64 3; fi
python3 - "${ROUNDS:-20}" "$taravel" "$bits" <<'PY'
import os, statistics, subprocess, sys, time

rounds, taravel, bits = int(sys.argv[1]), sys.argv[2], sys.argv[3]
commands = {
    "taravel, 1 thread": [taravel, "--random", bits, "--safe", "--threads", "1"],
    "openssl": ["openssl", "prime", "-generate", "-safe", "-bits", bits],
    "taravel, 2 threads": [taravel, "--random", bits, "--safe", "--threads", "2"],
}
times = {name: ([], []) for name in commands}  # (wall, cpu)


def run_once(argv):
    start = time.perf_counter()
    child = subprocess.Popen(argv, stdout=subprocess.PIPE)
    out = child.stdout.read()
    _, status, usage = os.wait4(child.pid, 0)
    if os.waitstatus_to_exitcode(status) != 0 or not out.strip():
        sys.exit(f"{argv[0]} failed")
    return time.perf_counter() - start, usage.ru_utime + usage.ru_stime


for _ in range(rounds):
    for name, argv in commands.items():
        wall, cpu = run_once(argv)
        times[name][0].append(wall)
        times[name][1].append(cpu)

half = rounds // 2
print(f"{rounds} rounds, safe primes of {bits} bits, one process each; seconds:"
      " mean (median, lowest to highest; mean of the first and second half)")
for name, (walls, cpus) in times.items():
    for kind, values in (("wall", walls), ("cpu", cpus)):
        print(f"  {name:20} {kind:4} {statistics.mean(values):7.2f}"
              f" ({statistics.median(values):.2f}, {min(values):.2f} to {max(values):.2f};"
              f" {statistics.mean(values[:half]):.2f}, {statistics.mean(values[half:]):.2f})")


def ratio(a, b, kind):
    k = 0 if kind == "wall" else 1
    x, y = times[a][k], times[b][k]
    whole = statistics.mean(x) / statistics.mean(y)
    first = statistics.mean(x[:half]) / statistics.mean(y[:half])
    second = statistics.mean(x[half:]) / statistics.mean(y[half:])
    print(f"  {a} / {b}, {kind}: {whole:.2f} (halves {first:.2f}, {second:.2f})")


print("ratios of the means:")
ratio("taravel, 1 thread", "openssl", "cpu")
ratio("taravel, 1 thread", "openssl", "wall")
ratio("taravel, 2 threads", "taravel, 1 thread", "wall")
ratio("taravel, 2 threads", "taravel, 1 thread", "cpu")
PY
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
