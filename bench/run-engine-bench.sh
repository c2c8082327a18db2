#!/usr/bin/env bash
# Builds the engine benchmarks (Release, in build-bench) and runs them with
# repetitions; the binary ends with the ratios ours / peer per case, from the
# medians. Installs what is missing first (scripts/setup.sh bench).
#   REPS=7 MIN_TIME=0.2 bash bench/run-engine-bench.sh [benchmark flags...]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh bench

cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARAVEL_BUILD_BENCH=ON \
  -DTARAVEL_BUILD_TESTS=OFF >/dev/null
cmake --build build-bench -j "$(nproc)" --target engine_bench
./build-bench/bench/engine_bench --benchmark_repetitions="${REPS:-7}" \
  --benchmark_min_time="${MIN_TIME:-0.2}" --benchmark_report_aggregates_only=true "$@"
