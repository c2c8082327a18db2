#!/usr/bin/env bash
# Builds Veltrum's benchmarks (Release, in build-veltrum-bench) and runs them;
# the binary ends with the ratios Veltrum / peer. Takes a few minutes: one
# next prime of a 1024-digit number costs seconds for every peer.
# Installs what is missing first (scripts/setup.sh bench).
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/setup.sh bench

cmake -S veltrum -B build-veltrum-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARAVEL_BUILD_BENCH=ON \
  -DTARAVEL_BUILD_TESTS=OFF >/dev/null
cmake --build build-veltrum-bench -j 2 --target veltrum_bench
./build-veltrum-bench/bench/veltrum_bench "$@"
