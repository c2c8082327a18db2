#!/usr/bin/env bash
# Whole-process benchmarks of the taravel command-line program against the
# primesieve and primecount programs (Debian packages), side by side in one
# hyperfine run, then the peak memory of each command (GNU time, one run),
# then the counting pairs again interleaved with their CPU times
# (bench/interleaved_cpu.py, CPU_RUNS rounds).
#
#   listing [1, 10^9] to a file     taravel 1 1000000000 --file
#                                   primesieve 1e9 -p -t1 > out.txt
#   listing [0, 2^32 - 1] to a file taravel 0 4294967295 --file
#                                   primesieve 4294967295 -p -t1 > out.txt
#   listing [1, 10^9] to stdout     taravel 1 1000000000 --print > out.txt
#                                   primesieve 1e9 -p -t1 > out.txt
#   counting [min, max]             taravel min max
#                                   primecount max -t1 (one pi value against
#                                   taravel's two: the goal is taravel at
#                                   most as slow), for the ranges
#                                   [3000000001, 4000000000],
#                                   [123456789, 2987654321], [1, 4294967199],
#                                   [1, 1000000] and [1, x] for the x of the
#                                   engine benchmark's pi(x) table
#
# The peers run on one thread (-t1), as taravel does. primesieve -p writes
# lines ending in LF, taravel's file has CR LF and blank lines between digit
# groups: 2,178,719,347 against 2,206,763,134 bytes for the whole range.
# Everything runs in a temporary directory (under TMPDIR; the whole range needs
# 2.2 GB there), and every listing is removed before the next run. Builds
# taravel (Release, in build-bench) and installs what is missing first
# (scripts/setup.sh bench: hyperfine, primesieve, primecount, time).
#   RUNS=5 WARMUP=1 SETS="listing counting" bash bench/run-cli-bench.sh [hyperfine flags...]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh bench

cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARAVEL_BUILD_BENCH=ON \
  -DTARAVEL_BUILD_TESTS=OFF >/dev/null
cmake --build build-bench -j "${JOBS:-2}" --target taravel
# TARAVEL runs another build of the program (for a before/after comparison).
taravel="${TARAVEL:-$PWD/build-bench/taravel}"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
root="$PWD"
cd "$work"

# name | command; pairs: taravel first, then its peer. SETS picks the
# listing cases, the counting cases or both.
listing=(
  "taravel list 1e9|$taravel 1 1000000000 --file"
  "primesieve list 1e9|primesieve 1e9 -p -t1 > out.txt"
  "taravel list 2^32-1|$taravel 0 4294967295 --file"
  "primesieve list 2^32-1|primesieve 4294967295 -p -t1 > out.txt"
  "taravel print 1e9|$taravel 1 1000000000 --print > out.txt"
  "primesieve print 1e9|primesieve 1e9 -p -t1 > out.txt"
)
counting=()
for range in 3000000001:4000000000 123456789:2987654321 1:4294967199 1:1000000 \
  1:3000017 1:12345679 1:123456789 1:1234567891 1:2000000011 1:3000000019 1:4000000007 \
  1:4294875366; do
  min="${range%%:*}"
  max="${range#*:}"
  counting+=("taravel count $min..$max|$taravel $min $max" "primecount $max|primecount $max -t1")
done
cases=()
for set in ${SETS:-listing counting}; do
  case "$set" in
    listing) cases+=("${listing[@]}") ;;
    counting) cases+=("${counting[@]}") ;;
    *) echo "unknown set: $set" >&2 && exit 2 ;;
  esac
done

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
echo "Wall time, taravel and peer, mean and median of the runs, and CPU time (user +"
echo "system, mean); ratios taravel / peer (below 1: taravel is faster); peak"
echo "resident memory in KiB:"
printf '  %-30s %9s %9s %6s %9s %9s %6s %9s %9s %6s %8s %8s\n' case mean peer ratio \
  median peer ratio cpu peer ratio RSS peer
# times.csv (no commas in the names): command,mean,stddev,median,user,system,min,max (seconds).
mapfile -t means < <(tail -n +2 times.csv | cut -d, -f2)
mapfile -t medians < <(tail -n +2 times.csv | cut -d, -f4)
mapfile -t cpus < <(tail -n +2 times.csv | awk -F, '{ print $5 + $6 }')
for ((i = 0; i < ${#cases[@]}; i += 2)); do
  ours="${cases[i]%%|*}"
  peer="${cases[i + 1]%%|*}"
  awk -v a="${means[i]}" -v b="${means[i + 1]}" -v c="${medians[i]}" -v d="${medians[i + 1]}" \
    -v e="${cpus[i]}" -v f="${cpus[i + 1]}" -v name="${ours#taravel }" -v ra="${peak[$ours]}" \
    -v rb="${peak[$peer]}" \
    'BEGIN { printf "  %-30s %8.4fs %8.4fs %6.2f %8.4fs %8.4fs %6.2f %8.4fs %8.4fs %6.2f %8s %8s\n",
                    name, a, b, a / b, c, d, c / d, e, f, e / f, ra, rb }'
done

# The counting pairs once more, interleaved run by run, with the CPU time of
# each process (a shared machine's load moves wall times more than CPU times).
if [[ " ${SETS:-listing counting} " == *" counting "* ]]; then
  echo
  python3 "$root/bench/interleaved_cpu.py" "${CPU_RUNS:-21}" "${counting[@]}"
fi
