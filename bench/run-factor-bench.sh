#!/usr/bin/env bash
# Whole-process timings of taravel --factor side by side with PARI/GP's
# factor (which runs on one thread), interleaved round by round
# (bench/interleaved_shell.py: wall and CPU time), on fixed sets of five
# numbers per class made by gp from a fixed seed (setrand), the same on
# every run:
#
#   40, 50, 60 digits: two primes of half     --threads 1 against gp factor
#     the digits each (the quadratic sieve's
#     ground), exactly that many digits
#   70 digits: a 25-digit prime times a       --threads 1 against gp factor
#     45-digit prime (ECM's ground)
#   60 and 70 digits                          --threads 2 against --threads 1
#
# One pair per number, so the spread over the numbers shows beside the
# spread over the runs. Before timing, both sides factor every number once
# and must find the same primes. Ours runs with --timeout $LIMIT (default
# 900 s): a number it does not split in time fails the benchmark and says
# so. Prints the CPU, the load before and after, and per pair the medians,
# their spread and the ratio. The machine is shared: read the CPU-time
# ratios against gp, the wall-time ones for two threads against one.
#   RUNS=1 CLASSES="40 50 60 70" LIMIT=900 bash bench/run-factor-bench.sh
# TARAVEL=path times a program already built.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh bench

if [ -z "${TARAVEL:-}" ]; then
  cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARAVEL_BUILD_TESTS=OFF >/dev/null
  cmake --build build-bench -j "${JOBS:-2}" --target taravel
fi
taravel="${TARAVEL:-$PWD/build-bench/taravel}"
runs="${RUNS:-1}"
limit="${LIMIT:-900}"
classes="${CLASSES:-40 50 60 70}"

# Five numbers of a class: the product of a prime of $1 digits and one of
# $2, of exactly $1 + $2 digits, from seed $3.
numbers() {
  echo "setrand($3); for(i = 1, 5, until(#Str(p * q) == $1 + $2, \
    p = nextprime(10^($1 - 1) + random(9 * 10^($1 - 1))); \
    q = nextprime(10^($2 - 1) + random(9 * 10^($2 - 1)))); print(p * q))" | gp -q -D colors=no
}

# The primes of n, ascending, as gp prints a row vector: [p, q].
ours_primes() {
  "$taravel" --factor "$1" --timeout "$limit" | sed 's/.*: //; s/ /, /g; s/.*/[&]/'
}
gp_primes() {
  printf 'default(parisizemax, 10^9)\nprint(factor(%s)[,1]~)\n' "$1" | gp -q -D colors=no 2>/dev/null
}

pairs=()
for class in $classes; do
  case $class in
    40 | 50 | 60) list=$(numbers $((class / 2)) $((class / 2)) "$class") ;;
    70) list=$(numbers 25 45 70) ;;
    *) echo "unknown class $class (40, 50, 60, 70)" >&2; exit 2 ;;
  esac
  [ "$(echo "$list" | grep -c "^[0-9]\{$class\}\$")" -eq 5 ] ||
    { echo "gp made no five $class-digit numbers" >&2; exit 1; }
  i=0
  for n in $list; do
    i=$((i + 1))
    [ "$(ours_primes "$n")" = "$(gp_primes "$n")" ] ||
      { echo "taravel and gp disagree on $n" >&2; exit 1; }
    ours="$taravel --factor $n --threads 1 --timeout $limit"
    pairs+=("$class digits #$i / gp factor|$ours|printf 'default(parisizemax, 10^9)\\nfactor($n)\\n' | gp -q -D colors=no")
    if [ "$class" = 60 ] || [ "$class" = 70 ]; then
      pairs+=("$class digits #$i: threads 2 / threads 1|$taravel --factor $n --threads 2 --timeout $limit|$ours")
    fi
  done
done

echo "CPU: $(lscpu | sed -n 's/^Model name: *//p'), $(nproc) cores"
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
python3 bench/interleaved_shell.py "$runs" "${pairs[@]}"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
