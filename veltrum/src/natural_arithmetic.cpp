// Schoolbook products, Knuth's division, binary gcd, extended Euclid,
// powers and Newton roots on limb vectors.
#include "natural_arithmetic.h"

#include <algorithm>
#include <utility>

#include "small_primes.h"
#include "veltrum/limb_ops.hpp"

namespace veltrum {
namespace {

int LeadingZeros(Limb top) {
  int zeros = 0;
  for (Limb bit = static_cast<Limb>(1) << (kLimbBits - 1); (top & bit) == 0; bit >>= 1)
    ++zeros;
  return zeros;
}

// a * 2^shift for shift < kLimbBits, with one extra (possibly zero) limb.
Natural ShiftLeftSmall(const Natural& a, int shift) {
  Natural r(a.size() + 1, 0);
  for (size_t i = 0; i < a.size(); ++i) {
    r[i] |= a[i] << shift;
    if (shift != 0) r[i + 1] = a[i] >> (kLimbBits - shift);
  }
  return r;
}

// Division by one limb.
void DivModLimb(const Natural& a, Limb d, Natural* quotient, Natural* remainder) {
  Natural q(a.size());
  Limb rem = 0;
  for (size_t i = a.size(); i-- > 0;) {
    Wide part = static_cast<Wide>(rem) << kLimbBits | a[i];
    q[i] = static_cast<Limb>(part / d);
    rem = static_cast<Limb>(part % d);
  }
  Normalize(q);
  if (quotient != nullptr) *quotient = std::move(q);
  if (remainder != nullptr) *remainder = FromU64(rem);
}

// u[j .. j + n] -= qhat * v; returns whether it went below zero.
bool SubtractMultiple(Limb* u, const Natural& v, Limb qhat) {
  const size_t n = v.size();
  Limb carry = 0, borrow = 0;
  for (size_t i = 0; i < n; ++i) {
    Wide p = static_cast<Wide>(qhat) * v[i] + carry;
    carry = High(p);
    Limb low = Low(p);
    Wide d = static_cast<Wide>(u[i]) - low - borrow;
    u[i] = Low(d);
    borrow = High(d) != 0 ? 1 : 0;
  }
  Wide d = static_cast<Wide>(u[n]) - carry - borrow;
  u[n] = Low(d);
  return High(d) != 0;
}

// Knuth's Algorithm D for a divisor of two or more limbs.
void DivModLong(const Natural& a, const Natural& b, Natural* quotient, Natural* remainder) {
  const int shift = LeadingZeros(b.back());
  Natural v = ShiftLeftSmall(b, shift);
  v.pop_back();  // the shifted top limb has its high bit set, nothing spills
  Natural u = ShiftLeftSmall(a, shift);
  const size_t n = v.size(), m = a.size() - n;
  Natural q(m + 1, 0);
  const Limb top = v[n - 1], next = v[n - 2];
  const Wide base = static_cast<Wide>(1) << kLimbBits;
  for (size_t j = m + 1; j-- > 0;) {
    Wide numerator = static_cast<Wide>(u[j + n]) << kLimbBits | u[j + n - 1];
    Wide qhat = numerator / top, rhat = numerator % top;
    while (qhat >= base || qhat * next > (rhat << kLimbBits | u[j + n - 2])) {
      --qhat;
      rhat += top;
      if (rhat >= base) break;
    }
    if (SubtractMultiple(u.data() + j, v, static_cast<Limb>(qhat))) {
      --qhat;
      u[j + n] += AddN(u.data() + j, u.data() + j, v.data(), n);
    }
    q[j] = static_cast<Limb>(qhat);
  }
  Normalize(q);
  if (remainder != nullptr) {
    u.resize(n);
    Normalize(u);
    ShiftRight(u, static_cast<size_t>(shift));
    *remainder = std::move(u);
  }
  if (quotient != nullptr) *quotient = std::move(q);
}

// a -= b in place, a >= b.
void SubInPlace(Natural& a, const Natural& b) {
  const Limb borrow = SubN(a.data(), a.data(), b.data(), b.size());
  SubBorrow(a.data() + b.size(), a.data() + b.size(), a.size() - b.size(), borrow);
  Normalize(a);
}

}  // namespace

Natural Mul(const Natural& a, const Natural& b) {
  if (a.empty() || b.empty()) return Natural();
  Natural r(a.size() + b.size(), 0);
  for (size_t i = 0; i < a.size(); ++i) {
    Limb carry = 0;
    const Limb x = a[i];
    for (size_t j = 0; j < b.size(); ++j) {
      Wide t = static_cast<Wide>(x) * b[j] + r[i + j] + carry;
      r[i + j] = Low(t);
      carry = High(t);
    }
    r[i + b.size()] = carry;
  }
  Normalize(r);
  return r;
}

Natural Square(const Natural& a) {
  return Mul(a, a);
}

Natural ShiftLeft(const Natural& a, size_t bits) {
  if (a.empty()) return Natural();
  Natural r = ShiftLeftSmall(a, static_cast<int>(bits % kLimbBits));
  r.insert(r.begin(), bits / kLimbBits, 0);
  Normalize(r);
  return r;
}

size_t TrailingZeros(const Natural& a) {
  size_t zeros = 0, i = 0;
  while (i < a.size() && a[i] == 0)
    ++i, zeros += kLimbBits;
  if (i < a.size()) {
    for (Limb limb = a[i]; (limb & 1) == 0; limb >>= 1)
      ++zeros;
  }
  return zeros;
}

void DivMod(const Natural& a, const Natural& b, Natural* quotient, Natural* remainder) {
  if (Compare(a, b) < 0) {
    Natural rest = a;
    if (quotient != nullptr) quotient->clear();
    if (remainder != nullptr) *remainder = std::move(rest);
    return;
  }
  if (b.size() == 1) {
    DivModLimb(a, b[0], quotient, remainder);
  } else {
    DivModLong(a, b, quotient, remainder);
  }
}

Natural Div(const Natural& a, const Natural& b) {
  Natural q;
  DivMod(a, b, &q, nullptr);
  return q;
}

Natural Mod(const Natural& a, const Natural& b) {
  Natural r;
  DivMod(a, b, nullptr, &r);
  return r;
}

uint64_t ModU64(const Natural& a, uint64_t d) {
  return ToU64(Mod(a, FromU64(d)));
}

Natural Gcd(const Natural& a, const Natural& b) {
  Natural x = a, y = b;
  if (x.size() > y.size() + 1 && !y.empty()) x = Mod(x, y);
  if (y.size() > x.size() + 1 && !x.empty()) y = Mod(y, x);
  if (x.empty()) return y;
  if (y.empty()) return x;
  const size_t zx = TrailingZeros(x), zy = TrailingZeros(y);
  ShiftRight(x, zx);
  ShiftRight(y, zy);
  for (;;) {  // both odd
    int order = Compare(x, y);
    if (order == 0) break;
    if (order < 0) std::swap(x, y);
    SubInPlace(x, y);
    ShiftRight(x, TrailingZeros(x));
  }
  return ShiftLeft(x, std::min(zx, zy));
}

// Extended Euclid on (m, a mod m) keeping the magnitudes of the cofactors of
// a: they alternate in sign, so |t(i+1)| = |t(i-1)| + q |t(i)|, and t after s
// steps is positive exactly when s is odd.
bool ModInverse(const Natural& a, const Natural& m, Natural* inverse) {
  Natural r0 = m, r1 = Mod(a, m), t0, t1 = FromU64(1), q, r;
  size_t steps = 0;
  while (!r1.empty()) {
    DivMod(r0, r1, &q, &r);
    Natural t2 = Add(t0, Mul(q, t1));
    r0 = std::move(r1);
    r1 = std::move(r);
    t0 = std::move(t1);
    t1 = std::move(t2);
    ++steps;
  }
  if (Compare(r0, FromU64(1)) != 0) return false;
  t0 = Mod(t0, m);
  *inverse = steps % 2 == 1 || t0.empty() ? t0 : Sub(m, t0);
  return true;
}

Natural Pow(const Natural& base, unsigned exponent) {
  Natural result = FromU64(1), square = base;
  for (; exponent != 0; exponent >>= 1) {
    if ((exponent & 1) != 0) result = Mul(result, square);
    if (exponent > 1) square = Square(square);
  }
  return result;
}

Natural MulMod(const Natural& a, const Natural& b, const Natural& m) {
  return Mod(Mul(a, b), m);
}

Natural PowMod(const Natural& base, const Natural& exponent, const Natural& m) {
  Natural result = Mod(FromU64(1), m), b = Mod(base, m);
  for (size_t bit = BitLength(exponent); bit-- > 0;) {
    result = MulMod(result, result, m);
    if (TestBit(exponent, bit)) result = MulMod(result, b, m);
  }
  return result;
}

// Newton's iteration x <- ((k - 1) x + a / x^(k-1)) / k from a start above
// the root decreases strictly until it reaches floor(a^(1/k)).
Natural Root(const Natural& a, unsigned k) {
  const size_t bits = BitLength(a);
  if (k == 1 || bits <= 1) return a;
  if (k >= bits) return FromU64(1);  // 2^k > a
  Natural x = ShiftLeft(FromU64(1), (bits + k - 1) / k);
  for (;;) {
    Natural y = Mul(x, FromU64(k - 1));
    y = Add(y, Div(a, Pow(x, k - 1)));
    DivSmall(y, k);
    if (Compare(y, x) >= 0) return x;
    x = std::move(y);
  }
}

namespace {

uint64_t PowModWord(uint64_t base, uint64_t exponent, uint64_t modulus) {  // modulus < 2^32
  uint64_t result = 1;
  for (base %= modulus; exponent != 0; exponent >>= 1) {
    if ((exponent & 1) != 0) result = result * base % modulus;
    base = base * base % modulus;
  }
  return result;
}

// Whether a may be a p-th power: modulo each of the first primes q = 2kp + 1
// it must be 0 or a p-th power residue, a^((q - 1) / p) = 1, which a number
// that is no p-th power passes with probability 1 / p per q.
bool MayBePower(const Natural& a, unsigned p) {
  int tried = 0;
  for (uint64_t q = 2 * p + 1; tried < 8 && q < (1u << 30); q += 2 * p) {
    if (!IsPrime32(static_cast<uint32_t>(q))) continue;
    ++tried;
    const uint32_t r = ModSmall(a, static_cast<uint32_t>(q));
    if (r != 0 && PowModWord(r, (q - 1) / p, q) != 1) return false;
  }
  return true;
}

}  // namespace

// Takes prime roots while they are exact: a = r^(p1 p2 ...), each prime p
// tried until it fails (p up to the bit length, as r >= 2); a root is
// computed only for the p whose residue test passes.
bool PerfectPower(const Natural& a, Natural* root, unsigned* exponent) {
  Natural r = a;
  unsigned total = 1;
  for (unsigned p = 2; p < BitLength(r); ++p) {
    if (!IsPrime32(p)) continue;
    for (;;) {
      if (!MayBePower(r, p)) break;
      Natural candidate = Root(r, p);
      if (Compare(Pow(candidate, p), r) != 0) break;
      r = std::move(candidate);
      total *= p;
    }
  }
  if (total == 1) return false;
  *root = std::move(r);
  *exponent = total;
  return true;
}

}  // namespace veltrum
