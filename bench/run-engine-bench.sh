#!/usr/bin/env bash
# Builds the engine benchmarks (Release, in build-bench) and runs them with
# repetitions; the binary ends with the ratios ours / peer per case, from the
# medians. Then the first start-up build in fresh processes (first_build).
# Installs what is missing first (scripts/setup.sh bench).
#   REPS=7 MIN_TIME=0.2 bash bench/run-engine-bench.sh [benchmark flags...]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh bench

cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARAVEL_BUILD_BENCH=ON \
  -DTARAVEL_BUILD_TESTS=OFF >/dev/null
cmake --build build-bench -j "$(nproc)" --target engine_bench first_build
./build-bench/bench/engine_bench --benchmark_repetitions="${REPS:-7}" \
  --benchmark_min_time="${MIN_TIME:-0.2}" --benchmark_report_aggregates_only=true "$@"

# The first build in FIRST_RUNS fresh processes, with the tables untouched
# and with them written once before: medians (and ranges) of the build's wall
# time, its page faults and the time of writing the tables first
# (first_build prints touch ms, build ms, faults, complete).
runs="${FIRST_RUNS:-15}"
median() {  # column of the lines on stdin: "median (min to max)"
  cut -d' ' -f"$1" | sort -g | awk '{ v[NR] = $1 } END { printf "%s (%s to %s)", v[int((NR + 1) / 2)], v[1], v[NR] }'
}
for mode in untouched touched; do
  lines="$(for ((i = 0; i < runs; ++i)); do ./build-bench/bench/first_build "$mode"; done)"
  echo "InitPrimeTables in $runs fresh processes, tables $mode: build $(median 2 <<<"$lines") ms," \
    "$(median 3 <<<"$lines") page faults, writing the tables first $(median 1 <<<"$lines") ms"
done
