#!/usr/bin/env bash
# Veltrum against GMP and OpenSSL in interleaved rounds (prime_ratio_bench),
# three ways:
#   64-bit   native build, against GMP and `openssl prime -generate`
#   32-bit   the same arithmetic as the DLL (32-bit limbs), built with -m32,
#            against GMP for i386 (libgmp-dev:i386, gcc-multilib)
#   DLL      the real i686 Veltrum.dll (mingw) loaded by a Windows build of
#            the same program under Wine; no peer there, its times stand
#            beside the 32-bit ones
# Each Montgomery kernel of KERNELS (default portable,mulx,avx2,ifma; those the
# processor lacks are left out) is timed: natively in the same rounds
# against the same peer times, the DLL in one process per kernel and round
# (VELTRUM_KERNEL), the kernels taking turns.
# Prints lscpu's model and the load (uptime) before and after each part.
# Builds in build-veltrum-ratio{64,32,win}; installs what is missing first
# (scripts/setup.sh bench). Takes several minutes per round. BUILD_ONLY=1
# only builds; WINE_DIR (default build-veltrum-ratiowin) holds the Wine
# prefix, so that two runs can share the builds but not a wineserver.
#   ROUNDS=3 PRIMES=50 PARTS="64 32 dll" KERNELS=portable,mulx,avx2,ifma \
#     bash veltrum/bench/run-ratio-bench.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/setup.sh bench

rounds=${ROUNDS:-3}
primes=${PRIMES:-50}
parts=${PARTS:-64 32 dll}
jobs=${JOBS:-2}
build_only=${BUILD_ONLY:-0}
wine_dir=${WINE_DIR:-build-veltrum-ratiowin}
kernels=${KERNELS:-portable,mulx,avx2,ifma}
only=${CASE:-}  # run only the cases whose names contain this text

lscpu | grep 'Model name' | sed 's/  */ /g'
load() { echo "load: $(uptime | sed 's/.*load average/load average/')"; }

for part in $parts; do
  case $part in
    64)
      cmake -S veltrum -B build-veltrum-ratio64 -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DTARAVEL_BUILD_BENCH=ON -DTARAVEL_BUILD_TESTS=OFF >/dev/null
      cmake --build build-veltrum-ratio64 -j "$jobs" --target prime_ratio_bench >/dev/null
      [ "$build_only" = 1 ] && continue
      load
      ./build-veltrum-ratio64/bench/prime_ratio_bench --rounds "$rounds" --primes "$primes" \
        --kernels "$kernels" --case "$only" --label "64-bit, GMP $(pkg-config --modversion gmp), $(openssl version | cut -d' ' -f1-2)"
      ;;
    32)
      PKG_CONFIG_PATH=/usr/lib/i386-linux-gnu/pkgconfig cmake -S veltrum -B build-veltrum-ratio32 \
        -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS=-m32 -DTARAVEL_BUILD_BENCH=ON \
        -DTARAVEL_BUILD_TESTS=OFF >/dev/null
      cmake --build build-veltrum-ratio32 -j "$jobs" --target prime_ratio_bench >/dev/null
      [ "$build_only" = 1 ] && continue
      load
      ./build-veltrum-ratio32/bench/prime_ratio_bench --rounds "$rounds" --primes "$primes" \
        --kernels "$kernels" --case "$only" --label "32-bit (-m32), GMP for i386"
      ;;
    dll)
      cmake -S veltrum -B build-veltrum-ratiowin -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/toolchain-i686-mingw.cmake" >/dev/null
      cmake --build build-veltrum-ratiowin -j "$jobs" --target veltrum >/dev/null
      i686-w64-mingw32-g++-posix -std=c++20 -O2 -static -Iveltrum/include \
        veltrum/bench/prime_ratio_bench.cpp -o build-veltrum-ratiowin/prime_ratio_bench.exe
      [ "$build_only" = 1 ] && continue
      # shellcheck source=scripts/wine-env.sh
      source scripts/wine-env.sh
      wine_start "$wine_dir"
      load
      for round in $(seq "$rounds"); do
        for kernel in ${kernels//,/ }; do
          [ "$kernel" = mulx ] && continue  # 64-bit limbs only; the DLL's are 32 bits
          (cd build-veltrum-ratiowin &&
            VELTRUM_KERNEL=$kernel wine prime_ratio_bench.exe --rounds 1 --primes "$primes" --case "$only" \
              --label "i686 Veltrum.dll under Wine ($(wine --version)), round $round")
        done
      done
      wine_stop
      ;;
    *) echo "unknown part $part (64, 32 or dll)" >&2; exit 2 ;;
  esac
  load
done
