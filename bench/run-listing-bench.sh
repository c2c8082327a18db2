#!/usr/bin/env bash
# Builds the listing benchmarks (Release, in build-bench, or BUILD_DIR) and
# runs them with repetitions; the binary ends with the ratios ours / peer per
# case, from the medians, and the renderer's rate as a share of memcpy's. The
# repetitions of all cases are interleaved, so that the load of other
# processes falls on both sides of a comparison alike. Installs what is
# missing first (scripts/setup.sh bench).
#   REPS=7 MIN_TIME=0.2 BUILD_DIR=build-bench bash bench/run-listing-bench.sh [flags...]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh bench
build="${BUILD_DIR:-build-bench}"

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARAVEL_BUILD_BENCH=ON \
  -DTARAVEL_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target listing_bench
"./$build/bench/listing_bench" --benchmark_repetitions="${REPS:-7}" \
  --benchmark_min_time="${MIN_TIME:-0.2}" --benchmark_enable_random_interleaving=true \
  --benchmark_report_aggregates_only=true "$@"
