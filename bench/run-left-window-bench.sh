#!/usr/bin/env bash
# The left window at scale under Wine: runs Taravel.exe as a user would
# (range [1, MAX], "left window" ticked, Generate clicked, until the click
# returns), in a fresh process per run, and prints the time, the private
# memory at idle and at its peak, and the shape of the window's text; then
# Select All and Copy, and Select All and a font of size 10, each timed with
# its memory. Last, the whole range to the file alone, probed from another
# process every 250 ms (does the window answer, does its caption count up).
#
#   bench/run-left-window-bench.sh [REPS] [OLD_COMMIT]
#
# With OLD_COMMIT (for example e7ee1ff) the program of that commit is built
# from a git archive in /tmp and run side by side, interleaved, on [1, 10^5]
# and [1, 10^6] (with the copy and the font change there); the present build
# runs all sizes. TARAVEL_BENCH_SIZES replaces the present build's sizes. Figures of a run
# are in the README (section "The left window at scale"). TARAVEL_BENCH_DIR
# names another directory to run in (with a Wine prefix of its own), so
# that the tests can use build-win meanwhile.
set -euo pipefail
cd "$(dirname "$0")/.."
reps=${1:-3}
old=${2:-}
cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-i686-mingw.cmake \
  -DTARAVEL_WERROR=ON >/dev/null
cmake --build build-win -j 2 --target taravel_windows taravel_left_window_bench
if [ -n "$old" ]; then
  src=/tmp/taravel-$old
  if [ ! -x "$src/build-win/Taravel.exe" ]; then
    rm -rf "$src" && mkdir -p "$src"
    git archive "$old" | tar -x -C "$src"
    cmake -S "$src" -B "$src/build-win" -G Ninja \
      -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-i686-mingw.cmake >/dev/null
    cmake --build "$src/build-win" -j 2 --target taravel_windows
  fi
  cp "$src/build-win/Taravel.exe" "build-win/Taravel-$old.exe"
fi
run_dir=${TARAVEL_BENCH_DIR:-build-win}
if [ "$run_dir" != build-win ]; then
  mkdir -p "$run_dir"
  cp build-win/Taravel*.exe build-win/taravel_left_window_bench.exe "$run_dir"/
fi
source scripts/wine-env.sh
wine_start "$run_dir" own-display
trap wine_stop EXIT
echo "# $(lscpu | sed -n 's/^Model name: *//p'); $(nproc) cores; load: $(uptime | sed 's/.*load average: //')"
cd "$run_dir"
run() { timeout 1800 wine taravel_left_window_bench.exe "$@" | tr -d '\r'; }
for rep in $(seq "$reps"); do
  echo "# repetition $rep"
  if [ -n "$old" ]; then
    run old "Taravel-$old.exe" --copy --font 10 1000000
    run new Taravel.exe --copy --font 10 1000000
  fi
  # shellcheck disable=SC2086
  run new Taravel.exe --copy --font 10 ${TARAVEL_BENCH_SIZES:-100000 1000000 10000000 20000000}
done
# [1, 10^8] (51 million characters) once: the window shows a message.
[ -z "${TARAVEL_BENCH_SIZES:-}" ] && run new Taravel.exe 100000000
# The whole range to the file alone, probed meanwhile.
[ -n "$old" ] && run old "Taravel-$old.exe" --probe
run new Taravel.exe --probe
echo "# load after: $(uptime | sed 's/.*load average: //')"
