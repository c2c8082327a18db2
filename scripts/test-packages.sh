#!/usr/bin/env bash
# Checks the packages that scripts/package.sh left in dist/, as a user gets
# them.
#
#   test-packages.sh deb
#     Unpacks the three .deb files into a temporary root and runs what they
#     installed: taravel (a count against primecount, --file against
#     primesieve in a temporary folder, --version against the package's
#     version, the manual page), and a C program compiled against the
#     installed header and library through pkg-config, whose next and
#     previous primes are checked with coreutils factor. Then lintian, which
#     must report no error.
#
#   test-packages.sh zip DRIVER.exe
#     Unpacks the Windows zip into a fresh folder whose path has spaces and
#     runs DRIVER.exe (tests/package/package_check_main.cpp) under Wine against
#     the unpacked Taravel.exe: the large-number window must load the
#     Veltrum.dll beside it, and F1 there must open Veltrum.chm. Needs the
#     Wine set-up of scripts/wine-env.sh (wine_start) in the environment.
#
#   test-packages.sh zip64
#     Unpacks the 64-bit zip the same way and runs its taravel.exe under
#     64-bit Wine (a count against primecount, --file against primesieve
#     with CR LF lines, --next and --is-prime against PARI/GP, --version),
#     then a C program cross-compiled against its veltrum.h and import
#     library, run beside its Veltrum.dll, whose primes are checked with
#     coreutils factor. Needs wine64_start of scripts/wine-env.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
dist=dist
fail() {
  echo "test-packages: FAILED: $*" >&2
  exit 1
}
only_one() {  # glob pattern: the single file it matches
  local matches=()
  for f in $1; do [ -e "$f" ] && matches+=("$f"); done
  [ ${#matches[@]} -eq 1 ] || fail "expected one file $1, found ${#matches[@]}"
  echo "${matches[0]}"
}
with_commas() { sed ':a;s/\B[0-9]\{3\}\>/,&/;ta' <<<"$1"; }

test_deb() {
  local program library dev multiarch root work libdir
  program=$(only_one "$dist/taravel_*.deb")
  library=$(only_one "$dist/libveltrum6_*.deb")
  dev=$(only_one "$dist/libveltrum-dev_*.deb")
  multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
  root=$(mktemp -d /tmp/taravel-root-XXXXXX)
  work=$(mktemp -d /tmp/taravel-work-XXXXXX)
  trap 'rm -rf "$root" "$work"' RETURN
  for deb in "$program" "$library" "$dev"; do dpkg-deb -x "$deb" "$root"; done
  libdir=$root/usr/lib/$multiarch

  echo "-- the installed files"
  local file
  for file in usr/bin/taravel usr/share/man/man1/taravel.1.gz usr/include/veltrum.h \
    "usr/lib/$multiarch/pkgconfig/veltrum.pc" usr/share/doc/taravel/README.md; do
    [ -f "$root/$file" ] || fail "$file is not installed"
  done
  # Each package's copyright file grants the BSD 2-Clause licence.
  local package
  for package in taravel libveltrum6 libveltrum-dev; do
    grep -Fqx "License: BSD-2-Clause" "$root/usr/share/doc/$package/copyright" ||
      fail "usr/share/doc/$package/copyright does not grant the BSD-2-Clause licence"
  done
  [ "$(readlink "$libdir/libveltrum.so")" = libveltrum.so.6 ] || fail "libveltrum.so link"
  [ "$(readlink "$libdir/libveltrum.so.6")" = libveltrum.so.6.0 ] || fail "libveltrum.so.6 link"
  # (Outputs are read whole before grep -q looks at them: with pipefail, a
  # writer cut off by grep's early exit would fail the pipeline.)
  grep -Eq 'SONAME +libveltrum\.so\.6$' <<<"$(objdump -p "$libdir/libveltrum.so.6.0")" ||
    fail "the soname of libveltrum.so.6.0 is not libveltrum.so.6"
  grep -Fqx "libveltrum6 (= $(dpkg-deb -f "$library" Version))" <<<"$(dpkg-deb -f "$dev" Depends)" ||
    fail "libveltrum-dev does not depend on this libveltrum6"

  echo "-- taravel from the package"
  local taravel=$root/usr/bin/taravel version
  version=$(dpkg-deb -f "$program" Version)
  local version_text
  version_text=$("$taravel" --version)
  [ "${version_text%%$'\n'*}" = "taravel $version" ] || fail "taravel --version is not $version"
  grep -Eqx 'Veltrum kernel: (portable|avx2|ifma)' <<<"$version_text" ||
    fail "taravel --version does not name Veltrum's kernel"
  local seed=${TARAVEL_TEST_SEED:-$((RANDOM * 32768 + RANDOM))}
  echo "seed $seed (TARAVEL_TEST_SEED replays it)"
  local lo=$((seed % 4000000000 + 1)) hi
  hi=$((lo + seed % 200000000))
  local expected
  expected=$(($(primecount "$hi") - $(primecount $((lo - 1)))))
  grep -Fqx "count: $(with_commas "$expected")" <<<"$("$taravel" "$lo" "$hi")" ||
    fail "taravel $lo $hi does not count $expected primes"
  lo=$((seed % 100000000)) hi=$((seed % 100000000 + 30000))
  (cd "$work" && "$taravel" "$lo" "$hi" --file >/dev/null) || fail "taravel $lo $hi --file"
  local listing="$work/P[$lo,$hi].txt"
  [ -f "$listing" ] || fail "taravel $lo $hi --file wrote no $listing"
  # Every line ends in CR LF, except the last, which has no line end.
  [ "$(tail -c 1 "$listing" | od -An -c | tr -d ' ')" != '\n' ] || fail "line end after the last line"
  local line_feeds returns crlf_lines
  line_feeds=$(tr -cd '\n' <"$listing" | wc -c)
  returns=$(tr -cd '\r' <"$listing" | wc -c)
  crlf_lines=$(grep -c $'\r$' "$listing" || true)
  [ "$line_feeds" -gt 1 ] || fail "$listing has fewer than three lines"
  [ "$returns" -eq "$line_feeds" ] && [ "$crlf_lines" -eq "$line_feeds" ] ||
    fail "$listing: $line_feeds line feeds, $returns carriage returns, $crlf_lines CR LF"
  tr -d '\r' <"$listing" | tr ' ' '\n' | grep -v '^$' >"$work/taravel.txt"
  primesieve "$lo" "$hi" -p >"$work/primesieve.txt"
  cmp -s "$work/taravel.txt" "$work/primesieve.txt" || fail "the primes of $listing"
  # The large-number commands: a random number of random size (up to 1024
  # digits) and its neighbours against PARI/GP (nextprime and precprime
  # include N itself), a batch on two threads, a random prime of 1536 bits.
  local n big
  n=$(echo "setrand($seed); print(random(10^(1 + random(1024))) + 3)" | gp -q)
  big=$(printf 'print(%s)\n' "nextprime($n+1)" "precprime($n-1)" \
    "if(ispseudoprime($n),\"prime\",\"composite\")" | gp -q)
  [ "$( (echo "$n" | "$taravel" --next -; "$taravel" --previous "$n" --threads 2;
    "$taravel" --is-prime "$n"))" = "$big" ] || fail "the large-number commands on $n"
  [ "$(echo "p=$("$taravel" --random 1536); print(ispseudoprime(p) && #binary(p) == 1536)" |
    gp -q)" = 1 ] || fail "taravel --random 1536"
  local help
  help=$(MANWIDTH=200 man -l "$root/usr/share/man/man1/taravel.1.gz" 2>/dev/null)
  for file in "EXIT STATUS" "FILE FORMAT" "EXAMPLES" "write the listing to P[MIN,MAX].txt" \
    "--next N..." "Baillie-PSW" "parallel --pipe"; do
    grep -Fq -- "$file" <<<"$help" || fail "the manual page has no \"$file\""
  done

  echo "-- a C program built against libveltrum-dev through pkg-config"
  local flags
  export PKG_CONFIG_SYSROOT_DIR=$root PKG_CONFIG_LIBDIR=$libdir/pkgconfig
  # Keep -I/usr/include and -L/usr/lib/...: under the sysroot they are not
  # the system's folders.
  export PKG_CONFIG_ALLOW_SYSTEM_CFLAGS=1 PKG_CONFIG_ALLOW_SYSTEM_LIBS=1
  [ "$(pkg-config --modversion veltrum)" = "$(dpkg-deb -f "$dev" Version)" ] ||
    fail "veltrum.pc's version"
  flags="$(pkg-config --cflags veltrum) $(pkg-config --libs veltrum)"
  grep -Fq -- "-I$root/usr/include" <<<"$flags" || fail "pkg-config --cflags veltrum: $flags"
  # shellcheck disable=SC2086  # the flags are words
  cc -std=c99 -Wall -Wextra -Werror -o "$work/veltrum_next_prime" \
    tests/package/veltrum_next_prime.c $flags
  unset PKG_CONFIG_SYSROOT_DIR PKG_CONFIG_LIBDIR PKG_CONFIG_ALLOW_SYSTEM_CFLAGS \
    PKG_CONFIG_ALLOW_SYSTEM_LIBS
  grep -Fq "libveltrum.so.6 => $libdir/libveltrum.so.6" \
    <<<"$(LD_LIBRARY_PATH=$libdir ldd "$work/veltrum_next_prime")" ||
    fail "not linked to the unpacked library"
  local n=$(((seed * 2654435761 + 12345) % 8000000000000000000 + 1000000000000000000))
  local out
  mapfile -t out < <(LD_LIBRARY_PATH=$libdir "$work/veltrum_next_prime" "$n")
  [ "${out[0]}" = "Veltrum V$(dpkg-deb -f "$library" Version)" ] || fail "VL_getVerA: ${out[0]}"
  # Both are primes (factor prints the number once) and none lies between
  # them but n itself, which may be prime.
  local previous=${out[1]} next=${out[2]} k
  for k in "$previous" "$next"; do
    [ "$(factor "$k")" = "$k: $k" ] || fail "$k, said to be a prime near $n, is not one"
  done
  [ "$previous" -lt "$n" ] && [ "$next" -gt "$n" ] || fail "$previous < $n < $next"
  for ((k = previous + 1; k < next; k++)); do
    [ "$k" -eq "$n" ] && continue
    [ "$(factor "$k" | wc -w)" -gt 2 ] || fail "the prime $k lies between $previous and $next"
  done
  echo "previous and next prime of $n: $previous, $next"

  echo "-- lintian"
  local report
  report=$(lintian --fail-on error "$program" "$library" "$dev" 2>&1) || {
    echo "$report"
    fail "lintian reports errors"
  }
  grep -v 'running with root privileges' <<<"$report" || true
  echo "packages: ok"
}

test_zip() {
  local driver=$1 zip folder top
  zip=$(only_one "$dist/Taravel-*-win32.zip")
  zip=$(cd "$(dirname "$zip")" && pwd)/$(basename "$zip")
  folder=$(mktemp -d "/tmp/taravel zip XXXXXX")
  trap 'rm -rf "$folder"' RETURN
  (cd "$folder" && cmake -E tar xf "$zip")
  # One folder, and in it the program, the library, the help, the README and
  # the licence.
  top=$(cd "$folder" && echo */)
  top=${top%/}
  [ -d "$folder/$top" ] || fail "the zip does not hold one folder"
  local expected="LICENSE.txt README.md Taravel.exe Veltrum.chm Veltrum.dll "
  [ "$(cd "$folder/$top" && ls | sort | tr '\n' ' ')" = "$expected" ] ||
    fail "the zip's folder holds $(ls "$folder/$top")"
  echo "-- Taravel.exe from the zip, in \"$folder/$top\""
  wine "$driver" "$(winepath -w "$folder/$top/Taravel.exe")" || fail "$driver"
  echo "zip: ok"
}

test_zip64() {
  local zip folder top wine=/usr/lib/wine/wine64
  zip=$(only_one "$dist/Taravel-*-win64.zip")
  zip=$(cd "$(dirname "$zip")" && pwd)/$(basename "$zip")
  folder=$(mktemp -d "/tmp/taravel zip64 XXXXXX")
  trap 'rm -rf "$folder"' RETURN
  (cd "$folder" && cmake -E tar xf "$zip")
  top=$(cd "$folder" && echo */)
  top=${top%/}
  [ -d "$folder/$top" ] && [[ $top == Taravel-*-win64 ]] || fail "the zip does not hold one Taravel-*-win64 folder"
  local expected="LICENSE.txt README.md Veltrum.dll libVeltrum.dll.a taravel.exe veltrum.h "
  [ "$(cd "$folder/$top" && ls | LC_ALL=C sort | tr '\n' ' ')" = "$expected" ] ||
    fail "the zip's folder holds $(ls "$folder/$top")"
  local taravel="$folder/$top/taravel.exe" work="$folder/work"
  mkdir "$work"
  echo "-- taravel.exe from the zip, in \"$folder/$top\""
  local version_text
  version_text=$("$wine" "$taravel" --version | tr -d '\r')
  grep -Eqx 'Veltrum kernel: (portable|mulx|avx2|ifma)' <<<"$version_text" ||
    fail "taravel.exe --version does not name Veltrum's kernel: $version_text"
  local seed=${TARAVEL_TEST_SEED:-$((RANDOM * 32768 + RANDOM))}
  echo "seed $seed (TARAVEL_TEST_SEED replays it)"
  local lo=$((seed % 4000000000 + 1)) hi expected_count
  hi=$((lo + seed % 200000000))
  expected_count=$(($(primecount "$hi") - $(primecount $((lo - 1)))))
  grep -Fqx $'count: '"$(with_commas "$expected_count")"$'\r' <<<"$("$wine" "$taravel" "$lo" "$hi")" ||
    fail "taravel.exe $lo $hi does not count $expected_count primes in a CR LF line"
  lo=$((seed % 100000000)) hi=$((seed % 100000000 + 30000))
  (cd "$work" && "$wine" "$taravel" "$lo" "$hi" --file >/dev/null) || fail "taravel.exe $lo $hi --file"
  local listing="$work/P[$lo,$hi].txt"
  [ -f "$listing" ] || fail "taravel.exe $lo $hi --file wrote no $listing"
  tr -d '\r' <"$listing" | tr ' ' '\n' | grep -v '^$' >"$work/taravel.txt"
  primesieve "$lo" "$hi" -p >"$work/primesieve.txt"
  cmp -s "$work/taravel.txt" "$work/primesieve.txt" || fail "the primes of $listing"
  local n big
  n=$(echo "setrand($seed); print(random(10^(1 + random(1024))) + 3)" | gp -q)
  big=$(printf 'print(%s)\n' "nextprime($n+1)" "if(ispseudoprime($n),\"prime\",\"composite\")" | gp -q)
  [ "$( (echo "$n" | "$wine" "$taravel" --next -; "$wine" "$taravel" --is-prime "$n") | tr -d '\r')" = "$big" ] ||
    fail "the large-number commands on $n"

  echo "-- a C program built against the zip's veltrum.h and import library"
  x86_64-w64-mingw32-gcc -std=c99 -Wall -Wextra -Werror -I"$folder/$top" \
    -o "$folder/$top/veltrum_next_prime.exe" tests/package/veltrum_next_prime.c \
    "$folder/$top/libVeltrum.dll.a"
  n=$(((seed * 2654435761 + 12345) % 8000000000000000000 + 1000000000000000000))
  local out
  mapfile -t out < <("$wine" "$folder/$top/veltrum_next_prime.exe" "$n" | tr -d '\r')
  [ "${out[0]:-}" = "Veltrum V$(sed -n 's/^set(VELTRUM_VERSION \(.*\))$/\1/p' veltrum/CMakeLists.txt)" ] ||
    fail "VL_getVerA: ${out[0]:-}"
  local previous=${out[1]} next=${out[2]} k
  for k in "$previous" "$next"; do
    [ "$(factor "$k")" = "$k: $k" ] || fail "$k, said to be a prime near $n, is not one"
  done
  [ "$previous" -lt "$n" ] && [ "$next" -gt "$n" ] || fail "$previous < $n < $next"
  echo "previous and next prime of $n: $previous, $next"
  echo "zip64: ok"
}

case "${1:-}" in
  deb) test_deb ;;
  zip64) test_zip64 ;;
  zip)
    [ $# -eq 2 ] || { echo "usage: $0 zip DRIVER.exe" >&2; exit 2; }
    test_zip "$2"
    ;;
  *) echo "usage: $0 deb | zip DRIVER.exe | zip64" >&2; exit 2 ;;
esac
