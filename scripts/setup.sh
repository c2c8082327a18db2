#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the benchmarks need.
# Idempotent: packages already present are skipped, so a second run costs a
# dpkg query and nothing else. Run as root (or with sudo available).
set -euo pipefail

native_packages=(
  build-essential cmake ninja-build pkg-config clang clang-format
  libclang-rt-14-dev
  googletest libgtest-dev libbenchmark-dev
  libprimesieve-dev libprimecount-dev primesieve primecount
  libgmp-dev coreutils pari-gp parallel
)
windows_packages=(
  g++-mingw-w64-i686 g++-mingw-w64-x86-64 wine wine32:i386 xvfb xauth fonts-wine
  fonts-wqy-microhei fp-utils imagemagick
  # The 64-bit loader for the command line taravel.exe (wine32 alone
  # satisfies wine); it pulls in many media libraries.
  wine64
)
bench_packages=(hyperfine pari-gp pari-seadata openssl libssl-dev time gcc-multilib g++-multilib libgmp-dev:i386)
# Packages (scripts/package.sh) and their checks: the manual page, the
# dependencies of the .deb files, Debian's package checker.
package_packages=(help2man dpkg-dev file binutils lintian man-db)

want=("${native_packages[@]}")
case "${1:-all}" in
  native) ;;
  bench) want+=("${bench_packages[@]}") ;;
  windows) want+=("${windows_packages[@]}") ;;
  package) want+=("${windows_packages[@]}" "${package_packages[@]}") ;;
  all) want+=("${windows_packages[@]}" "${bench_packages[@]}" "${package_packages[@]}") ;;
  *) echo "usage: $0 [native|bench|windows|package|all]" >&2; exit 2 ;;
esac

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)

missing=()
for pkg in "${want[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' ||
    missing+=("$pkg")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "setup: installing ${missing[*]}" >&2
for pkg in "${missing[@]}"; do
  if [[ $pkg == *:i386 ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
    "${sudo_cmd[@]}" dpkg --add-architecture i386
  fi
done
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
