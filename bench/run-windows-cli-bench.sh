#!/usr/bin/env bash
# The Windows command line taravel.exe under 64-bit Wine beside the Linux
# taravel, in the same run:
#
#   1. a table of requests (counts, listings with --print and --file, single
#      numbers, large numbers, bad arguments): standard output and error,
#      exit status and the files written must be the same, time fields and
#      the CR of CR LF aside; one line per request, "same" or the difference;
#   2. next primes of three 1000-digit numbers in one process on one thread,
#      with a wineserver already running (Wine's start-up is then all it
#      adds): Wine / Linux, goal at most 1.15, in wall time and in CPU time;
#   3. the whole-range listing to its file (2,206,763,134 bytes): Wine /
#      Linux, goal at most 2.
#
# 2 and 3 run interleaved (bench/interleaved_shell.py): medians, their
# spread and the ratio. Prints the CPU, the kernel Veltrum runs and the load.
#   RUNS=5 LISTING_RUNS=3 bash bench/run-windows-cli-bench.sh
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh bench
bash scripts/setup.sh windows

cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARAVEL_BUILD_TESTS=OFF >/dev/null
cmake --build build-bench -j "${JOBS:-2}" --target taravel
cmake -S . -B build-bench-win64 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-x86_64-mingw.cmake \
  -DCMAKE_BUILD_TYPE=Release -DTARAVEL_BUILD_TESTS=OFF >/dev/null
cmake --build build-bench-win64 -j "${JOBS:-2}" --target taravel
linux=$PWD/build-bench/taravel
windows=$PWD/build-bench-win64/taravel.exe
runs=${RUNS:-5}
listing_runs=${LISTING_RUNS:-3}

# shellcheck source=scripts/wine-env.sh
source scripts/wine-env.sh
wine64_start build-bench-win64
work=$(mktemp -d)
trap 'rm -rf "$work"; wine_stop' EXIT
wine="/usr/lib/wine/wine64"
export LC_ALL=C.UTF-8  # arguments reach the Windows program as UTF-8

# The outputs with the time fields' digits masked and CR LF made LF.
masked() {
  tr -d '\r' <"$1" |
    sed -E 's/^(time: |Generate prime numbers: |Output: |Factorization took )[0-9.]+/\1#/;
    s/, [0-9]+\.[0-9]+ s$/, # s/'
}

echo "== 1. requests: the Windows program under Wine against the Linux one"
requests=(
  "1 1000000" "0 4294967295" "4000000000 4294967295" "1 100 --print" "90 120 --file"
  "1 100000 --file --print" "1000003 1000003 --file" "4294967295 4294967295 --print"
  "0 0" "1 1" "24 28 --file --print" "1 2000000 --file"
  "--next 10^100 2^127" "--previous 10^200 3" "--is-prime 0 1 2 2^89-1 10^50"
  "--next 2^521-1 --verbose" "--previous 2"
  "1 abc" "5 3" "" "1 2 3" "--next" "--next 10^1024" "--random 1" "--count 2" "--fast"
)
differences=0
for request in "${requests[@]}"; do
  for side in linux windows; do
    mkdir -p "$work/$side"
    rm -rf "${work:?}/$side"/*
    # shellcheck disable=SC2086  # the request is words
    if [ $side = linux ]; then
      (cd "$work/$side" && "$linux" $request >../$side.out 2>../$side.err) && status=0 || status=$?
    else
      (cd "$work/$side" && "$wine" "$windows" $request >../$side.out 2>../$side.err) &&
        status=0 || status=$?
    fi
    echo "$status" >"$work/$side.status"
  done
  verdict=same
  cmp -s <(masked "$work/linux.out") <(masked "$work/windows.out") || verdict="standard output differs"
  cmp -s <(masked "$work/linux.err") <(masked "$work/windows.err") || verdict="standard error differs"
  cmp -s "$work/linux.status" "$work/windows.status" ||
    verdict="exit status $(cat "$work/linux.status") / $(cat "$work/windows.status")"
  diff -rq "$work/linux" "$work/windows" >/dev/null || verdict="the files differ"
  [ "$verdict" = same ] || differences=$((differences + 1))
  printf '  %-34s %s\n' "taravel $request" "$verdict"
done
echo "  $differences of ${#requests[@]} requests differ"

echo "== 2. and 3. Wine / Linux"
echo "CPU: $(lscpu | sed -n 's/^Model name: *//p'), $(nproc) cores;" \
  "Veltrum kernel: $("$linux" --version | sed -n 's/^Veltrum kernel: //p') (Linux)," \
  "$("$wine" "$windows" --version | tr -d '\r' | sed -n 's/^Veltrum kernel: //p') (Wine)"
echo 'setrand(20261213); for(i=1,3, print(10^999 + random(9*10^999)))' | gp -q >"$work/numbers"
read -r -d '' -a numbers <"$work/numbers" || true
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
python3 bench/interleaved_shell.py "$runs" \
  "next of three 1000-digit numbers, 1 thread: Wine / Linux|$wine $windows --next ${numbers[*]} --threads 1|$linux --next ${numbers[*]} --threads 1"
# The same as CPU time (user + system) of the process: on a busy machine the
# wall time is mostly waiting for a processor. (wine64 becomes the Windows
# program's process; the wineserver's own time is not counted.)
python3 bench/interleaved_cpu.py "$runs" \
  "taravel.exe under Wine|$wine $windows --next ${numbers[*]} --threads 1" \
  "taravel on Linux|$linux --next ${numbers[*]} --threads 1"
mkdir -p "$work/listing"
python3 bench/interleaved_shell.py "$listing_runs" \
  "whole range to its file: Wine / Linux|cd $work/listing && $wine $windows 0 4294967295 --file|cd $work/listing && $linux 0 4294967295 --file"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
