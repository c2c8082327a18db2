// Strong base-2 Miller-Rabin and strong Lucas tests in Montgomery form.
#include "strong_probable_prime.h"

#include <cstdlib>
#include <utility>

namespace veltrum {

namespace {

// Divides the nonzero d by its largest power of two 2^s; returns s.
size_t RemoveFactorsOfTwo(Natural& d) {
  size_t s = 0;
  while (!TestBit(d, s))
    ++s;
  ShiftRight(d, s);
  return s;
}

}  // namespace

bool IsStrongProbablePrimeBase2(const Montgomery& mont, const Natural& n) {
  // n - 1 = d * 2^s with d odd.
  Natural d = n;
  SubSmall(d, 1);
  const size_t s = RemoveFactorsOfTwo(d);

  Montgomery::Residue x = mont.One();
  for (size_t bit = BitLength(d); bit-- > 0;) {
    mont.Sqr(x, x);
    if (TestBit(d, bit)) mont.Double(x);
  }
  const Montgomery::Residue minus_one = mont.MinusOne();
  if (x == mont.One() || x == minus_one) return true;
  for (size_t i = 1; i < s; ++i) {
    mont.Sqr(x, x);
    if (x == minus_one) return true;
    if (x == mont.One()) return false;
  }
  return false;
}

// (a / n) by reduction of n modulo |a| and quadratic reciprocity.
int JacobiSmall(long long a, const Natural& n) {
  int result = 1;
  uint32_t n_mod8 = static_cast<uint32_t>(n[0] & 7);
  if (a < 0) {
    a = -a;
    if ((n_mod8 & 3) == 3) result = -result;  // (-1 / n)
  }
  uint64_t x = static_cast<uint64_t>(a);
  while (x % 2 == 0 && x != 0) {  // (2 / n)
    x /= 2;
    if (n_mod8 == 3 || n_mod8 == 5) result = -result;
  }
  if (x == 1) return result;
  if (x == 0) return 0;
  // (x / n) = (n / x) * (-1)^((x-1)/2 (n-1)/2) for odd x.
  if ((x & 3) == 3 && (n_mod8 & 3) == 3) result = -result;
  uint64_t m = x;
  uint64_t y = ModSmall(n, static_cast<uint32_t>(x));
  // Small Jacobi (y / m), m odd.
  while (y != 0) {
    while (y % 2 == 0) {
      y /= 2;
      if (m % 8 == 3 || m % 8 == 5) result = -result;
    }
    std::swap(y, m);
    if (y % 4 == 3 && m % 4 == 3) result = -result;
    y %= m;
  }
  return m == 1 ? result : 0;
}

namespace {

// Selfridge's D, or 0 when n is a perfect square (no D exists) or a D shares
// a factor with n (then n is composite).
long long SelfridgeD(const Natural& n) {
  long long d = 5;
  for (int tries = 0;; ++tries) {
    int j = JacobiSmall(d, n);
    if (j == -1) return d;
    if (j == 0 && Compare(FromU64(static_cast<uint64_t>(std::llabs(d))), n) != 0) return 0;
    if (tries == 10) {
      Natural root = Isqrt(n);
      Natural square(2 * root.size() + 1, 0);
      // root^2 by schoolbook.
      for (size_t i = 0; i < root.size(); ++i) {
        Limb carry = 0;
        for (size_t k = 0; k < root.size(); ++k) {
          Wide p = static_cast<Wide>(root[i]) * root[k] + square[i + k] + carry;
          square[i + k] = Low(p);
          carry = High(p);
        }
        square[i + root.size()] = carry;
      }
      Normalize(square);
      if (Compare(square, n) == 0) return 0;
    }
    d = d > 0 ? -(d + 2) : -d + 2;
  }
}

}  // namespace

// n + 1 = d * 2^s. U_d, V_d by the binary ladder over the bits of d:
// doubling U_2k = U_k V_k, V_2k = V_k^2 - 2 Q^k; adding one (P = 1)
// U_k+1 = (U_k + V_k) / 2, V_k+1 = (D U_k + V_k) / 2. Then n is a strong
// Lucas probable prime when U_d = 0 or V_(d 2^r) = 0 for some 0 <= r < s.
bool IsStrongLucasProbablePrime(const Montgomery& mont, const Natural& n) {
  long long D = SelfridgeD(n);
  if (D == 0) return false;
  long long Q = (1 - D) / 4;

  Natural d = n;
  AddSmall(d, 1);
  const size_t s = RemoveFactorsOfTwo(d);

  // D and Q stay plain small numbers: multiplying by them is doubling and
  // adding, far cheaper than a product of residues.
  Montgomery::Residue U = mont.One(), V = mont.One(), Qk, t;
  mont.MulSmall(Qk, mont.One(), Q);
  for (size_t bit = BitLength(d) - 1; bit-- > 0;) {
    mont.Mul(U, U, V);
    mont.Sqr(V, V);
    mont.Sub(V, V, Qk);
    mont.Sub(V, V, Qk);
    mont.Sqr(Qk, Qk);
    if (TestBit(d, bit)) {
      Montgomery::Residue u_next;
      mont.Add(u_next, U, V);
      mont.Half(u_next);
      mont.MulSmall(t, U, D);
      mont.Add(V, t, V);
      mont.Half(V);
      U = u_next;
      mont.MulSmall(Qk, Qk, Q);
    }
  }
  if (Montgomery::IsZero(U) || Montgomery::IsZero(V)) return true;
  for (size_t r = 1; r < s; ++r) {
    mont.Sqr(V, V);
    mont.Sub(V, V, Qk);
    mont.Sub(V, V, Qk);
    if (Montgomery::IsZero(V)) return true;
    mont.Sqr(Qk, Qk);
  }
  return false;
}

}  // namespace veltrum
