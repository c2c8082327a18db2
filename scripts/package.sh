#!/usr/bin/env bash
# Builds the packages into dist/:
#   taravel_VERSION_ARCH.deb, libveltrum6_VERSION_ARCH.deb,
#   libveltrum-dev_VERSION_ARCH.deb   (Debian: build-package/, with Debian's
#                                      build flags, installed under /usr)
#   Taravel-VERSION-win32.zip         (Windows, the dialog program:
#                                      build-package-win/, mingw-w64 i686)
#   Taravel-VERSION-win64.zip         (Windows, the command line:
#                                      build-package-win64/, mingw-w64 x86-64)
# `scripts/package.sh deb` or `scripts/package.sh zip` makes one kind only.
# The Windows zips can come from existing Windows build trees instead
# (TARAVEL_PACKAGE_WIN_BUILD=build-win and TARAVEL_PACKAGE_WIN64_BUILD=build-win64,
# as scripts/test.sh does); they hold the same files. Installs what is
# missing first (scripts/setup.sh).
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

# make_zip BITS BUILD TARGET FILES...: Taravel-VERSION-winBITS.zip from the
# configured Windows build BUILD, after building TARGET; it must hold FILES.
make_zip() {
  local bits=$1 build=$2 target=$3
  shift 3
  cmake --build "$build" -j 2 --target "$target"
  rm -f "$build"/Taravel-*-win"$bits".zip
  (cd "$build" && cpack -G ZIP >/dev/null)
  local zip listing file
  zip=$(echo "$build"/Taravel-*-win"$bits".zip)
  listing=$(cmake -E tar tf "$zip")
  for file in "$@"; do
    if ! grep -q "^Taravel-[^/]*-win$bits/$file\$" <<<"$listing"; then
      echo "package: $zip lacks $file (chmcmd missing for Veltrum.chm?)" >&2
      exit 1
    fi
  done
  rm -f "$dist"/Taravel-*-win"$bits".zip
  cp "$zip" "$dist"/
}
configure_windows() {  # toolchain, build directory
  cmake -S . -B "$2" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$1" -DCMAKE_BUILD_TYPE=Release \
    -DTARAVEL_BUILD_TESTS=OFF >/dev/null
}

if [ "$what" != deb ]; then
  echo "== Windows zips"
  build=${TARAVEL_PACKAGE_WIN_BUILD:-build-package-win}
  [ -n "${TARAVEL_PACKAGE_WIN_BUILD:-}" ] ||
    configure_windows cmake/toolchain-i686-mingw.cmake "$build"
  # The program looks for the library and its help beside itself.
  make_zip 32 "$build" taravel_windows \
    Taravel.exe Veltrum.dll Veltrum.chm README.md LICENSE.txt
  build=${TARAVEL_PACKAGE_WIN64_BUILD:-build-package-win64}
  [ -n "${TARAVEL_PACKAGE_WIN64_BUILD:-}" ] ||
    configure_windows cmake/toolchain-x86_64-mingw.cmake "$build"
  make_zip 64 "$build" all \
    taravel.exe Veltrum.dll libVeltrum.dll.a veltrum.h README.md LICENSE.txt
fi
ls -l "$dist"
