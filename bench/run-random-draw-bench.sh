#!/usr/bin/env bash
# A single random prime on all threads against one thread, whole-process
# wall and CPU time (user + system), interleaved round by round
# (bench/interleaved_cpu.py):
#
#   taravel --random 4096 --threads 2        against --threads 1: one draw;
#                                            CPU / wall near 2 when both
#                                            cores test its tries
#   200 x taravel --random 2048 --threads 2  against 200 x --threads 1: the
#                                            tries of a draw are random in
#                                            number, so the ratio needs many
#
# Prints the CPU, the load before and after, and per pair the medians, their
# spread and the ratios. The machine's other load counts: compare CPU time
# with wall time to see how much of the two cores the draw had.
#   RUNS=5 RUNS_200=3 bash bench/run-random-draw-bench.sh
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${TARAVEL:-}" ]; then
  bash scripts/setup.sh bench
  cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARAVEL_BUILD_TESTS=OFF >/dev/null
  cmake --build build-bench -j "${JOBS:-2}" --target taravel
fi
taravel="${TARAVEL:-$PWD/build-bench/taravel}"

echo "CPU: $(lscpu | sed -n 's/^Model name: *//p'), $(nproc) cores;" \
  "kernel: $("$taravel" --version | sed -n 's/^Veltrum kernel: //p')"
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
python3 bench/interleaved_cpu.py "${RUNS:-5}" \
  "random 4096: threads 2|$taravel --random 4096 --threads 2" \
  "threads 1|$taravel --random 4096 --threads 1"
loop='for i in $(seq 200); do "$0" --random 2048 --threads "$1"; done'
python3 bench/interleaved_cpu.py "${RUNS_200:-3}" \
  "200 x random 2048: threads 2|sh -c '$loop' $taravel 2" \
  "threads 1|sh -c '$loop' $taravel 1"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
