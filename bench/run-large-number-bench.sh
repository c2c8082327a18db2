#!/usr/bin/env bash
# Whole-process timings of the large-number commands side by side with their
# peers, interleaved round by round (bench/interleaved_shell.py):
#
#   taravel --random 1536 --count 40   against 40 openssl prime -generate
#                                      -bits 1536 processes, one after another
#   the same with --threads 2          against --threads 1
#   taravel --next 10^1023+12345       --threads 2 against --threads 1
#   the same (all threads)             against gp -q: nextprime(10^1023+12346)
#                                      (PARI/GP's nextprime includes N)
#   taravel --is-prime - of 1,000      against gp -q: ispseudoprime over the
#   random odd 1024-digit numbers      same list (readvec)
#
# The figures depend on the Montgomery kernel: on a processor with AVX-512
# IFMA Veltrum uses it (VELTRUM_NO_VECTOR_KERNEL=1 forces the portable
# code, for a second set of figures). Prints the CPU, the load before and
# after, and per pair the medians, their spread and the ratio.
#   RUNS=5 bash bench/run-large-number-bench.sh
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh bench

cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARAVEL_BUILD_TESTS=OFF >/dev/null
cmake --build build-bench -j "${JOBS:-2}" --target taravel
taravel="${TARAVEL:-$PWD/build-bench/taravel}"
runs="${RUNS:-5}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# 1,000 random odd numbers of exactly 1024 digits, the same list for both.
echo 'setrand(20261213); for(i=1,1000, print(10^1023 + 2*random(45*10^1022) + 1))' |
  gp -q >"$work/numbers"
echo "v = readvec(\"$work/numbers\"); for(i = 1, #v, print(if(ispseudoprime(v[i]), \"prime\", \"composite\")))" \
  >"$work/is-prime.gp"
# Both sides give the same verdicts.
cmp <("$taravel" --is-prime - <"$work/numbers") <(gp -q <"$work/is-prime.gp") ||
  { echo "taravel and gp disagree on the list" >&2; exit 1; }

echo "CPU: $(lscpu | sed -n 's/^Model name: *//p'), $(nproc) cores;" \
  "AVX-512 IFMA: $(grep -qw avx512ifma /proc/cpuinfo && echo yes || echo no);" \
  "VELTRUM_NO_VECTOR_KERNEL=${VELTRUM_NO_VECTOR_KERNEL:-unset}"
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
python3 bench/interleaved_shell.py "$runs" \
  "random 1536 x40 / 40 openssl processes|$taravel --random 1536 --count 40|for i in \$(seq 40); do openssl prime -generate -bits 1536; done" \
  "random 1536 x40: threads 2 / threads 1|$taravel --random 1536 --count 40 --threads 2|$taravel --random 1536 --count 40 --threads 1" \
  "next 10^1023+12345: threads 2 / threads 1|$taravel --next 10^1023+12345 --threads 2|$taravel --next 10^1023+12345 --threads 1" \
  "next 10^1023+12345 / gp nextprime|$taravel --next 10^1023+12345|echo 'nextprime(10^1023+12346)' | gp -q" \
  "is-prime 1000 x 1024 digits / gp|$taravel --is-prime - < $work/numbers|gp -q < $work/is-prime.gp"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
