#!/usr/bin/env bash
# Builds the command-line program and runs the main job: the count of the
# primes of [1, 1000000], then the listing of [1, 100] written to
# out/P[1,100].txt. Installs what is missing first (scripts/setup.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh native
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j "$(nproc)" --target taravel
./build/taravel 1 1000000
mkdir -p out
(cd out && ../build/taravel 1 100 --file)
