#!/usr/bin/env bash
# Cross-builds the Windows program with mingw-w64 into BUILD_DIR, warnings as
# errors: the one TARGET given, or everything (the program, Veltrum.dll, the
# help file and the tests run under Wine). The scripts that run the program,
# take its screenshots or test it build through here. JOBS sets the parallel
# jobs (2 unless given). Installs what is missing first (scripts/setup.sh).
# --64 builds the 64-bit command line instead: taravel.exe, the 64-bit
# Veltrum.dll and their tests under wine64.
#   bash scripts/build-windows.sh [--64] BUILD_DIR [TARGET]
set -euo pipefail
cd "$(dirname "$0")/.."
toolchain=cmake/toolchain-i686-mingw.cmake
if [ "${1:-}" = --64 ]; then
  toolchain=cmake/toolchain-x86_64-mingw.cmake
  shift
fi
[ $# -ge 1 ] && [ $# -le 2 ] || { echo "usage: $0 [--64] BUILD_DIR [TARGET]" >&2; exit 2; }
build=$1
bash scripts/setup.sh windows
cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=$toolchain -DTARAVEL_WERROR=ON >/dev/null
cmake --build "$build" -j "${JOBS:-2}" ${2:+--target "$2"}
