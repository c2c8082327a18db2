#!/usr/bin/env bash
# Whole-process benchmarks of the taravel command-line program against the
# primesieve and primecount programs (Debian packages), side by side in one
# hyperfine run, then the peak memory of each command (GNU time, one run).
#
#   listing [1, 10^9] to a file     taravel 1 1000000000 --file
#                                   primesieve 1e9 -p -t1 > out.txt
#   listing [0, 2^32 - 1] to a file taravel 0 4294967295 --file
#                                   primesieve 4294967295 -p -t1 > out.txt
#   listing [1, 10^9] to stdout     taravel 1 1000000000 --print > out.txt
#                                   primesieve 1e9 -p -t1 > out.txt
#   counting [3000000001, 4e9]      taravel 3000000001 4000000000
#                                   primecount 4000000000 -t1 and
#                                   primecount 3000000000 -t1 (no range syntax:
#                                   the count is the difference of the two)
#
# The peers run on one thread (-t1), as taravel does. primesieve -p writes
# lines ending in LF, taravel's file has CR LF and blank lines between digit
# groups: 2,178,719,347 against 2,206,763,134 bytes for the whole range.
# Everything runs in a temporary directory (under TMPDIR; the whole range needs
# 2.2 GB there), and every listing is removed before the next run. Builds
# taravel (Release, in build-bench) and installs what is missing first
# (scripts/setup.sh bench: hyperfine, primesieve, primecount, time).
#   RUNS=5 WARMUP=1 bash bench/run-cli-bench.sh [hyperfine flags...]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh bench

cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARAVEL_BUILD_BENCH=ON \
  -DTARAVEL_BUILD_TESTS=OFF >/dev/null
cmake --build build-bench -j "${JOBS:-2}" --target taravel
taravel="$PWD/build-bench/taravel"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"

# name | command; pairs: taravel first, then its peer.
cases=(
  "taravel list 1e9|$taravel 1 1000000000 --file"
  "primesieve list 1e9|primesieve 1e9 -p -t1 > out.txt"
  "taravel list 2^32-1|$taravel 0 4294967295 --file"
  "primesieve list 2^32-1|primesieve 4294967295 -p -t1 > out.txt"
  "taravel print 1e9|$taravel 1 1000000000 --print > out.txt"
  "primesieve print 1e9|primesieve 1e9 -p -t1 > out.txt"
  "taravel count 3e9+1..4e9|$taravel 3000000001 4000000000"
  "primecount count 3e9+1..4e9|primecount 4000000000 -t1 && primecount 3000000000 -t1"
)

args=()
for c in "${cases[@]}"; do
  args+=(--command-name "${c%%|*}" "${c#*|}")
done
hyperfine --runs "${RUNS:-5}" --warmup "${WARMUP:-1}" --prepare 'rm -f ./*.txt' \
  --cleanup 'rm -f ./*.txt' --export-csv times.csv "$@" "${args[@]}"

# Peak resident memory of one run of each command.
declare -A peak
for c in "${cases[@]}"; do
  rm -f ./*.txt
  /usr/bin/time -f '%M' -o rss.txt sh -c "${c#*|}" >/dev/null
  # The last line is the maximum RSS in KiB (of the largest process for the
  # two primecount calls).
  peak["${c%%|*}"]="$(tail -n 1 rss.txt)"
done
rm -f ./*.txt

echo
echo "Wall time, taravel and peer, mean and median of the runs; ratio taravel / peer"
echo "(below 1: taravel is faster); peak resident memory in KiB:"
printf '  %-18s %9s %9s %7s %9s %9s %7s %10s %10s\n' case "mean" "peer" ratio \
  median peer ratio RSS peer
# times.csv (no commas in the names): command,mean,stddev,median,user,system,min,max (seconds).
mapfile -t means < <(tail -n +2 times.csv | cut -d, -f2)
mapfile -t medians < <(tail -n +2 times.csv | cut -d, -f4)
for ((i = 0; i < ${#cases[@]}; i += 2)); do
  ours="${cases[i]%%|*}"
  peer="${cases[i + 1]%%|*}"
  awk -v a="${means[i]}" -v b="${means[i + 1]}" -v c="${medians[i]}" -v d="${medians[i + 1]}" \
    -v name="${ours#taravel }" -v ra="${peak[$ours]}" -v rb="${peak[$peer]}" \
    'BEGIN { printf "  %-18s %8.3fs %8.3fs %7.2f %8.3fs %8.3fs %7.2f %10s %10s\n",
                    name, a, b, a / b, c, d, c / d, ra, rb }'
done
