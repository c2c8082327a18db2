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
  int64_t old_r = a % m, r = m, old_s = 1, s = 0;
  while (r != 0) {
    int64_t quotient = old_r / r;
    int64_t next_r = old_r - quotient * r, next_s = old_s - quotient * s;
    old_r = r;
    r = next_r;
    old_s = s;
    s = next_s;
  }
  int64_t inverse = old_s % static_cast<int64_t>(m);
  return static_cast<uint32_t>(inverse < 0 ? inverse + m : inverse);
}

bool IsQuadraticResidue(uint32_t a, uint32_t p) {
  a %= p;
  return a != 0 && PowMod32(a, (p - 1) / 2, p) == 1;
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
