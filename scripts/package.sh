#!/usr/bin/env bash
# Builds the packages into dist/:
#   taravel_VERSION_ARCH.deb, libveltrum6_VERSION_ARCH.deb,
#   libveltrum-dev_VERSION_ARCH.deb   (Debian: build-package/, with Debian's
#                                      build flags, installed under /usr)
#   Taravel-VERSION-win32.zip         (Windows: build-package-win/, mingw-w64)
# `scripts/package.sh deb` or `scripts/package.sh zip` makes one kind only.
# The Windows zip can come from an existing Windows build tree instead
# (TARAVEL_PACKAGE_WIN_BUILD=build-win, as scripts/test.sh does); it holds
# the same files. Installs what is missing first (scripts/setup.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
what=${1:-all}
case "$what" in
  deb | zip | all) ;;
  *) echo "usage: $0 [deb|zip|all]" >&2; exit 2 ;;
esac
bash scripts/setup.sh package

# The build date of the manual page and of the changelogs: the last commit's.
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || date +%s)}
export SOURCE_DATE_EPOCH
dist=dist
mkdir -p "$dist"

if [ "$what" != zip ]; then
  echo "== Debian packages"
  build=build-package
  # Debian's compiler and linker flags, all hardening included.
  cflags=$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get CXXFLAGS)
  cppflags=$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get CPPFLAGS)
  ldflags=$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get LDFLAGS)
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DTARAVEL_BUILD_TESTS=OFF "-DCMAKE_CXX_FLAGS=$cppflags $cflags" \
    "-DCMAKE_EXE_LINKER_FLAGS=$ldflags" "-DCMAKE_SHARED_LINKER_FLAGS=$ldflags" >/dev/null
  cmake --build "$build" -j 2
  rm -f "$build"/*.deb
  # One cpack run per version: the program's package, then the library's two.
  (cd "$build" && cpack -G DEB >/dev/null && cpack -G DEB -D TARAVEL_PACKAGES=veltrum >/dev/null)
  rm -f "$dist"/taravel_*.deb "$dist"/libveltrum6_*.deb "$dist"/libveltrum-dev_*.deb
  cp "$build"/*.deb "$dist"/
fi

if [ "$what" != deb ]; then
  echo "== Windows zip"
  build=${TARAVEL_PACKAGE_WIN_BUILD:-build-package-win}
  if [ -z "${TARAVEL_PACKAGE_WIN_BUILD:-}" ]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-i686-mingw.cmake \
      -DCMAKE_BUILD_TYPE=Release -DTARAVEL_BUILD_TESTS=OFF >/dev/null
  fi
  cmake --build "$build" -j 2 --target taravel_windows
  rm -f "$build"/Taravel-*-win32.zip
  (cd "$build" && cpack -G ZIP >/dev/null)
  zip=$(echo "$build"/Taravel-*-win32.zip)
  listing=$(cmake -E tar tf "$zip")
  # The program looks for the library and its help beside itself.
  for file in Taravel.exe Veltrum.dll Veltrum.chm README.md LICENSE.txt; do
    if ! grep -q "^Taravel-[^/]*-win32/$file\$" <<<"$listing"; then
      echo "package: $zip lacks $file (chmcmd missing for Veltrum.chm?)" >&2
      exit 1
    fi
  done
  rm -f "$dist"/Taravel-*-win32.zip
  cp "$zip" "$dist"/
fi
ls -l "$dist"
