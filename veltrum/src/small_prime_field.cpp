// Powers, inverses and Tonelli-Shanks square roots modulo a 32-bit prime.
#include "small_prime_field.h"

namespace veltrum {

namespace {

uint32_t MulMod32(uint32_t a, uint32_t b, uint32_t m) {
  return static_cast<uint32_t>(static_cast<uint64_t>(a) * b % m);
}

}  // namespace

uint32_t PowMod32(uint32_t base, uint64_t exponent, uint32_t m) {
  uint32_t result = 1 % m, square = base % m;
  for (; exponent != 0; exponent >>= 1) {
    if (exponent & 1) result = MulMod32(result, square, m);
    square = MulMod32(square, square, m);
  }
  return result;
}

uint32_t InverseMod32(uint32_t a, uint32_t m) {
  // Extended Euclid on 32-bit remainders (a 32-bit division is several
  // times cheaper than a 64-bit one): the cofactors of a alternate in sign
  // and stay below m, so their magnitudes are kept and the sign follows
  // from the number of steps.
  uint32_t r0 = m, r1 = a % m, s0 = 0, s1 = 1;
  bool negative = false;  // the sign of s1's cofactor after each step
  while (r1 != 0) {
    const uint32_t quotient = r0 / r1, r2 = r0 - quotient * r1, s2 = s0 + quotient * s1;
    r0 = r1;
    r1 = r2;
    s0 = s1;
    s1 = s2;
    negative = !negative;
  }
  // r0 = 1 = (-1)^k s0 a mod m, with s0's sign opposite to s1's.
  return negative ? s0 % m : (m - s0 % m) % m;
}

bool IsQuadraticResidue(uint32_t a, uint32_t p) {
  // The Jacobi symbol (a / p) by quadratic reciprocity, with shifts and
  // 32-bit remainders instead of Euler's (p - 1) / 2 power.
  a %= p;
  if (a == 0) return false;
  uint32_t n = p;
  bool negative = false;
  while (a != 0) {
    const int twos = __builtin_ctz(a);
    a >>= twos;
    // (2 / n) = -1 for n = 3, 5 mod 8.
    if ((twos & 1) != 0 && ((n & 7) == 3 || (n & 7) == 5)) negative = !negative;
    // Reciprocity: (a / n) = -(n / a) when both are 3 mod 4.
    if ((a & 3) == 3 && (n & 3) == 3) negative = !negative;
    const uint32_t r = n % a;
    n = a;
    a = r;
  }
  return n == 1 && !negative;
}

uint32_t SqrtModPrime(uint32_t a, uint32_t p) {
  a %= p;
  if (p == 2 || a == 0) return a;
  if (p % 4 == 3) return PowMod32(a, (p + 1) / 4, p);
  uint32_t q = p - 1;
  int e = 0;
  while ((q & 1) == 0) {
    q >>= 1;
    ++e;
  }
  uint32_t z = 2;  // a non-residue: a generator of the 2-Sylow subgroup is z^q
  while (PowMod32(z, (p - 1) / 2, p) != p - 1)
    ++z;
  uint32_t y = PowMod32(z, q, p), root = PowMod32(a, (q + 1) / 2, p), b = PowMod32(a, q, p);
  int order_exponent = e;
  while (b != 1) {
    int m = 0;
    for (uint32_t t = b; t != 1; t = MulMod32(t, t, p))
      ++m;
    uint32_t t = y;
    for (int i = 0; i < order_exponent - m - 1; ++i)
      t = MulMod32(t, t, p);
    y = MulMod32(t, t, p);
    order_exponent = m;
    root = MulMod32(root, t, p);
    b = MulMod32(b, y, p);
  }
  return root;
}

}  // namespace veltrum
