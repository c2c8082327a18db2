/* Built by scripts/test-packages.sh against the installed libveltrum-dev
 * (header and link found through pkg-config) and run against the installed
 * libveltrum6: a plain C user of the library.
 *
 *   veltrum_next_prime N
 *
 * prints the library's version text, then the previous and the next prime
 * of the decimal number N, one to a line. */
#include <stdio.h>

#include <veltrum.h>

int main(int argc, char** argv) {
  DecimalInteger d;
  BinaryInteger n, p;
  if (argc != 2) {
    fputs("usage: veltrum_next_prime N\n", stderr);
    return 2;
  }
  d = VD_new();
  n = VB_new();
  p = VB_new();
  if (!d || !n || !p) return 1;
  printf("%s\n", VL_getVerA());
  VD_set_strA(d, argv[1]);
  VB_set_hi(n, d);
  VB_previousPrime(p, n);
  VD_set_hx(d, p);
  printf("%s\n", VD_getStrA(d, 0, 0));
  VB_nextPrime(p, n);
  VD_set_hx(d, p);
  printf("%s\n", VD_getStrA(d, 0, 0));
  VB_delete(p);
  VB_delete(n);
  VD_delete(d);
  return 0;
}
