#!/usr/bin/env bash
# Whole-process timings of taravel --factor side by side with PARI/GP's
# factor (which runs on one thread), interleaved round by round
# (bench/interleaved_shell.py), on fixed sets of five numbers per class made
# by gp from a fixed seed:
#
#   40 digits: two 20-digit primes        --threads 1 against gp factor
#   60 digits: two 30-digit primes        --threads 1 against gp factor
#   70 digits: a 25-digit prime times     --threads 1 against gp factor
#              a 45-digit prime
#   60 and 70 digits                      --threads 2 against --threads 1
#
# One pair per number, so the spread over the numbers shows beside the
# spread over the runs. Ours runs with --timeout $LIMIT (default 900 s): a
# number it does not split in time fails the benchmark and says so. Prints
# the CPU, the load before and after, and per pair the medians, their
# spread and the ratio.
#   RUNS=1 CLASSES="40 60 70" LIMIT=900 bash bench/run-factor-bench.sh
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh bench

cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARAVEL_BUILD_TESTS=OFF >/dev/null
cmake --build build-bench -j "${JOBS:-2}" --target taravel
taravel="${TARAVEL:-$PWD/build-bench/taravel}"
runs="${RUNS:-1}"
limit="${LIMIT:-900}"
classes="${CLASSES:-40 60 70}"

# Five numbers of a class: the product of a prime of $1 digits and one of $2.
numbers() {
  echo "setrand($3); for(i = 1, 5, print(nextprime(10^($1-1) + random(9*10^($1-1))) * nextprime(10^($2-1) + random(9*10^($2-1)))))" |
    gp -q -D colors=no
}

pairs=()
for class in $classes; do
  case $class in
    40) list=$(numbers 20 20 40) ;;
    60) list=$(numbers 30 30 60) ;;
    70) list=$(numbers 25 45 70) ;;
    *) echo "unknown class $class (40, 60, 70)" >&2; exit 2 ;;
  esac
  i=0
  for n in $list; do
    i=$((i + 1))
    ours="$taravel --factor $n --threads 1 --timeout $limit"
    pairs+=("$class digits #$i / gp factor|$ours|printf 'default(parisizemax, 10^9)\\nfactor($n)\\n' | gp -q -D colors=no")
    if [ "$class" != 40 ]; then
      pairs+=("$class digits #$i: threads 2 / threads 1|$taravel --factor $n --threads 2 --timeout $limit|$ours")
    fi
  done
done

echo "CPU: $(lscpu | sed -n 's/^Model name: *//p'), $(nproc) cores"
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
python3 bench/interleaved_shell.py "$runs" "${pairs[@]}"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
