#!/usr/bin/env bash
# Whole-process timings of the n-th prime and the prime k-tuplets side by
# side with their peers, interleaved round by round (bench/interleaved_cpu.py:
# medians of wall and CPU time, interquartile ranges, ratios), then the peak
# memory of each command (GNU time, one run):
#
#   taravel --nth-prime N            primecount N --nth-prime, for N from
#                                    10^6 to 2 * 10^8
#   taravel 0 4294967295 --tuplets K primesieve 4294967295 -cK, K = 2 and 6,
#                                    on every core (the default of both) and
#                                    on one (--threads 1 against -t1)
#   taravel 0 1000000000 --tuplets 2 --print | cat
#                                    primesieve 1e9 -p2 | cat (a pipe on both
#                                    sides; the CPU time includes sh and cat)
#
# Builds taravel (Release, in build-bench) and installs what is missing first
# (scripts/setup.sh bench).
#   RUNS=11 NTH_RUNS=41 bash bench/run-verbs-bench.sh
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh bench

cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARAVEL_BUILD_TESTS=OFF >/dev/null
cmake --build build-bench -j "${JOBS:-2}" --target taravel
taravel="${TARAVEL:-$PWD/build-bench/taravel}"
runs="${RUNS:-11}"
nth_runs="${NTH_RUNS:-41}"

# Both sides agree before anything is timed.
for n in 1000000 100000000 203280221; do
  [ "$("$taravel" --nth-prime $n)" = "$(primecount $n --nth-prime)" ] ||
    { echo "taravel and primecount disagree on the n-th prime, n = $n" >&2; exit 1; }
done
for k in 2 6; do
  mine=$("$taravel" 0 4294967295 --tuplets $k | sed -n 's/^count: //p')
  [ "$mine" = "$(primesieve 4294967295 -q -c$k)" ] ||
    { echo "taravel and primesieve disagree on the $k-tuplets" >&2; exit 1; }
done

echo "CPU: $(lscpu | sed -n 's/^Model name: *//p'), $(nproc) cores; load before: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "peers: primesieve $(dpkg-query -W -f='${Version}' primesieve), primecount $(dpkg-query -W -f='${Version}' primecount) (Debian packages)"

nth=()
for n in 1000000 10000000 50000000 100000000 150000000 200000000; do
  nth+=("nth-prime $n|$taravel --nth-prime $n" "primecount|primecount $n --nth-prime")
done
python3 bench/interleaved_cpu.py "$nth_runs" "${nth[@]}"

tuplets=()
for k in 2 6; do
  tuplets+=("tuplets $k, all threads|$taravel 0 4294967295 --tuplets $k"
    "primesieve|primesieve 4294967295 -q -c$k"
    "tuplets $k, one thread|$taravel 0 4294967295 --tuplets $k --threads 1"
    "primesieve -t1|primesieve 4294967295 -q -c$k -t1")
done
tuplets+=("print 1e9 to a pipe|sh -c '$taravel 0 1000000000 --tuplets 2 --print 2>/dev/null | cat >/dev/null'"
  "primesieve -p2 to a pipe|sh -c 'primesieve 1e9 -p2 | cat >/dev/null'")
python3 bench/interleaved_cpu.py "$runs" "${tuplets[@]}"

echo "peak resident memory (KiB), one run each:"
for command in "$taravel --nth-prime 200000000" "primecount 200000000 --nth-prime" \
  "$taravel 0 4294967295 --tuplets 2" "primesieve 4294967295 -q -c2" \
  "$taravel 0 4294967295 --tuplets 2 --threads 1" "primesieve 4294967295 -q -c2 -t1" \
  "$taravel 0 1000000000 --tuplets 2 --print" "primesieve 1e9 -p2" \
  "$taravel 0 1000000000 --print"; do
  /usr/bin/time -f "  %M  $command" $command >/dev/null 2>/tmp/verbs-bench-time.$$ || true
  tail -1 /tmp/verbs-bench-time.$$
done
rm -f /tmp/verbs-bench-time.$$
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
