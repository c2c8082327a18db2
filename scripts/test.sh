#!/usr/bin/env bash
# Builds and runs every test: the native tests in a release build and again
# under AddressSanitizer and UndefinedBehaviorSanitizer, the Windows
# program's tests, cross-built with mingw-w64 and run under Wine, and the
# Windows command line's under 64-bit Wine; then the packages
# (scripts/package.sh), unpacked and run (scripts/test-packages.sh).
# Installs what is missing first (scripts/setup.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh all

echo "== formatting (clang-format)"
git ls-files -z '*.cpp' '*.h' '*.hpp' | xargs -0 clang-format --dry-run --Werror

jobs=$(nproc)
run_native() {  # build dir, extra cmake arguments...
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja -DTARAVEL_WERROR=ON "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" -j "$jobs" --output-on-failure
}

echo "== native tests (release)"
# (The same build runs the command-line tests against taravel.exe later.)
run_native build -DTARAVEL_WINDOWS_CLI=
echo "== native tests (AddressSanitizer + UndefinedBehaviorSanitizer)"
run_native build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARAVEL_SANITIZE=ON

echo "== Veltrum's Montgomery kernels and BPSW in a 32-bit (-m32) build"
PKG_CONFIG_PATH=/usr/lib/i386-linux-gnu/pkgconfig cmake -S veltrum -B build-veltrum-m32 -G Ninja \
  -DCMAKE_CXX_FLAGS=-m32 -DTARAVEL_WERROR=ON >/dev/null
cmake --build build-veltrum-m32 -j "$jobs" --target veltrum_core_tests_m32
ctest --test-dir build-veltrum-m32 -j "$jobs" --output-on-failure

echo "== Veltrum text reader fuzzing (libFuzzer, 30 s)"
CXX=clang++ cmake -S veltrum -B build-veltrum-fuzz -G Ninja -DVELTRUM_FUZZ=ON \
  -DTARAVEL_BUILD_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-veltrum-fuzz -j "$jobs" --target veltrum_fuzz_set_str
mkdir -p build-veltrum-fuzz/corpus
build-veltrum-fuzz/veltrum_fuzz_set_str -max_total_time=30 -max_len=4096 \
  build-veltrum-fuzz/corpus veltrum/fuzz/corpus

echo "== Windows program and its GUI tests (mingw-w64, under Wine and Xvfb)"
JOBS=$jobs bash scripts/build-windows.sh build-win
# shellcheck source=scripts/wine-env.sh
source scripts/wine-env.sh
wine_start build-win own-display
trap wine_stop EXIT
trap 'exit 130' INT TERM
# One test at a time: the dialogs share the display, the focus and the clipboard.
ctest --test-dir build-win --output-on-failure

echo "== Windows command line (64-bit, mingw-w64 x86-64), built"
JOBS=$jobs bash scripts/build-windows.sh --64 build-win64

echo "== packages: the Debian packages and the Windows zips, unpacked and run"
bash scripts/package.sh deb
TARAVEL_PACKAGE_WIN_BUILD=build-win TARAVEL_PACKAGE_WIN64_BUILD=build-win64 \
  bash scripts/package.sh zip
bash scripts/test-packages.sh deb
bash scripts/test-packages.sh zip build-win/taravel_package_check.exe
wine_stop

echo "== Windows command line: its own tests and the command-line tests under 64-bit Wine"
wine64_start build-win64
ctest --test-dir build-win64 --output-on-failure
cmake -S . -B build -DTARAVEL_WINDOWS_CLI="$PWD/build-win64/taravel.exe" >/dev/null
cmake --build build -j "$jobs" --target windows_cli_tests windows_large_number_tests \
  windows_factor_command_tests
ctest --test-dir build -L windows -j "$jobs" --output-on-failure
bash scripts/test-packages.sh zip64
wine_stop
trap - EXIT
