#!/usr/bin/env bash
# Whole-process timings of factoring balanced semiprimes (two primes of
# d/2 digits, the quadratic sieve's ground) side by side with PARI/GP's
# factor, interleaved round by round (bench/interleaved_shell.py):
#
#   taravel --factor --threads 1 on five 40-digit semiprimes   against gp -q
#   factoring the same five (one process each side, one thread each)
#   the same for five 50-digit and five 60-digit semiprimes
#   taravel --factor --threads 2 against --threads 1 on the 60-digit five
#
# The numbers are made by PARI/GP from a fixed seed (setrand), the same on
# every run. Prints the CPU, the load before and after, and per pair the
# medians, their spread and the ratio. The machine is shared: read the
# ratios, not the wall times.
#   RUNS=3 bash bench/run-factor-siqs-bench.sh
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh bench

# TARAVEL=path times a program already built.
if [ -z "${TARAVEL:-}" ]; then
  cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARAVEL_BUILD_TESTS=OFF >/dev/null
  cmake --build build-bench -j "${JOBS:-2}" --target taravel
fi
taravel="${TARAVEL:-$PWD/build-bench/taravel}"
runs="${RUNS:-3}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for digits in 40 50 60; do
  half=$((digits / 2))
  prime="nextprime(10^($half - 1) + random(9 * 10^($half - 1)))"
  echo "setrand($digits); for(i = 1, 5, until(#Str(p * q) == $digits, p = $prime; q = $prime); print(p * q))" |
    gp -q >"$work/n$digits"
  [ "$(grep -c "^[0-9]\{$digits\}\$" "$work/n$digits")" -eq 5 ] ||
    { echo "gp made no $digits-digit numbers" >&2; exit 1; }
  { echo 'default(parisizemax, 10^9);'; sed 's/.*/print(factor(&)[,1]~);/' "$work/n$digits"; } \
    >"$work/n$digits.gp"
  # Both sides find the same primes.
  cmp <("$taravel" --factor - <"$work/n$digits" | sed 's/.*: //; s/ /, /; s/.*/[&]/') \
    <(gp -q <"$work/n$digits.gp" 2>/dev/null) ||
    { echo "taravel and gp disagree on the $digits-digit numbers" >&2; exit 1; }
done

echo "CPU: $(lscpu | sed -n 's/^Model name: *//p'), $(nproc) cores"
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
pairs=()
for digits in 40 50 60; do
  pairs+=("factor 5 x $digits digits / gp factor|$taravel --factor --threads 1 - < $work/n$digits|gp -q < $work/n$digits.gp")
done
pairs+=("factor 5 x 60 digits: threads 2 / threads 1|$taravel --factor --threads 2 - < $work/n60|$taravel --factor --threads 1 - < $work/n60")
python3 bench/interleaved_shell.py "$runs" "${pairs[@]}"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
