// Word-sized Montgomery arithmetic, Miller-Rabin and Brent's rho.
#include "word_factor.h"

#include <algorithm>
#include <numeric>

namespace veltrum {
namespace {

// The 128-bit product of a and b as (high, low).
inline void MulWide(uint64_t a, uint64_t b, uint64_t* high, uint64_t* low) {
#if defined(__SIZEOF_INT128__)
  unsigned __int128 p = static_cast<unsigned __int128>(a) * b;
  *high = static_cast<uint64_t>(p >> 64);
  *low = static_cast<uint64_t>(p);
#else
  // Each of the three terms in middle is below 2^32, so their sum cannot overflow 64 bits.
  const uint64_t a0 = a & 0xffffffffu, a1 = a >> 32, b0 = b & 0xffffffffu, b1 = b >> 32;
  const uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  const uint64_t middle = (p00 >> 32) + (p01 & 0xffffffffu) + (p10 & 0xffffffffu);
  *low = (middle << 32) | (p00 & 0xffffffffu);
  *high = p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32);
#endif
}

// Arithmetic modulo an odd n < 2^64 with R = 2^64.
class WordMontgomery {
 public:
  // Starting from n is right modulo 2^3 for odd n, and each step doubles the correct bits (3, 6,
  // 12, 24, 48, 96), so five steps reach 64.
  explicit WordMontgomery(uint64_t n) : n_(n) {
    uint64_t inverse = n;  // Newton's iteration for 1 / n mod 2^64
    for (int i = 0; i < 5; ++i)
      inverse *= 2 - n * inverse;
    minus_ninv_ = 0 - inverse;
    // 0 - n is 2^64 - n, so this is 2^64 mod n, which is R mod n, the form of 1.
    one_ = (0 - n) % n;  // 2^64 mod n
  }
  uint64_t One() const { return one_; }
  // Adds a multiple of n that clears the low word of a b, leaving a b / R mod n for a and b below
  // n.
  uint64_t Mul(uint64_t a, uint64_t b) const {
    uint64_t high, low, mh, ml;
    MulWide(a, b, &high, &low);
    MulWide(low * minus_ninv_, n_, &mh, &ml);
    // low + ml is 0 mod 2^64, with a carry exactly when low != 0.
    uint64_t sum = high + mh + (low != 0 ? 1 : 0);
    const bool overflow = sum < high;  // the true sum is below 2n < 2^65
    return overflow || sum >= n_ ? sum - n_ : sum;
  }
  uint64_t Add(uint64_t a, uint64_t b) const {
    uint64_t s = a + b;
    return s < a || s >= n_ ? s - n_ : s;
  }
  uint64_t Sub(uint64_t a, uint64_t b) const { return a >= b ? a - b : a - b + n_; }
  // Sixty-four doublings multiply by 2^64 = R.
  uint64_t ToForm(uint64_t a) const {  // a R mod n by doubling
    uint64_t r = a % n_;
    for (int i = 0; i < 64; ++i)
      r = Add(r, r);
    return r;
  }
  uint64_t Pow(uint64_t base, uint64_t exponent) const {
    uint64_t result = one_;
    for (; exponent != 0; exponent >>= 1) {
      if ((exponent & 1) != 0) result = Mul(result, base);
      base = Mul(base, base);
    }
    return result;
  }

 private:
  uint64_t n_, minus_ninv_, one_;
};

bool IsStrongProbablePrime(const WordMontgomery& mont, uint64_t n, uint64_t base) {
  base %= n;
  // A base that is a multiple of n gives no evidence either way, so it counts as passed.
  if (base == 0) return true;
  uint64_t d = n - 1;
  int s = 0;
  while ((d & 1) == 0)
    d >>= 1, ++s;
  // n - one is the form of n - 1.
  const uint64_t one = mont.One(), minus_one = n - one;
  uint64_t x = mont.Pow(mont.ToForm(base), d);
  if (x == one || x == minus_one) return true;
  for (int i = 1; i < s; ++i) {
    x = mont.Mul(x, x);
    if (x == minus_one) return true;
    if (x == one) return false;
  }
  return false;
}

}  // namespace

bool IsPrimeU64(uint64_t n) {
  if (n < 2) return false;
  for (uint64_t p : {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37}) {
    if (n % p == 0) return n == p;
  }
  // With no prime factor up to 37, a composite below 41 squared cannot exist.
  if (n < 41 * 41) return true;
  const WordMontgomery mont(n);
  // Passing all seven strong tests is taken as proof of primality for every 64-bit n.
  for (uint64_t base : {2, 325, 9375, 28178, 450775, 9780504, 1795265022}) {
    if (!IsStrongProbablePrime(mont, n, base)) return false;
  }
  return true;
}

// x <- x^2 + c; the product of 128 differences |x - y| goes to one gcd,
// and when that gcd is n the last block is walked again one step at a time.
uint64_t PollardBrentRhoU64(uint64_t n, uint64_t c) {
  // n must be odd for WordMontgomery; FactorU64 removes small factors first.
  const WordMontgomery mont(n);
  const uint64_t cc = mont.ToForm(c);
  constexpr uint64_t kBlock = 128;
  uint64_t y = mont.ToForm(2), x = y, saved = y, q = mont.One(), g = 1;
  // Brent's doubling: x holds the walk at step r, and y runs r more steps, for at most 2^40 steps
  // in all.
  for (uint64_t r = 1; g == 1 && r < (uint64_t{1} << 40); r <<= 1) {
    x = y;
    for (uint64_t i = 0; i < r; ++i)
      y = mont.Add(mont.Mul(y, y), cc);
    for (uint64_t k = 0; k < r && g == 1; k += kBlock) {
      // saved keeps y from before the block, so a gcd equal to n can be replayed one step at a
      // time.
      saved = y;
      for (uint64_t i = 0; i < std::min(kBlock, r - k); ++i) {
        y = mont.Add(mont.Mul(y, y), cc);
        q = mont.Mul(q, mont.Sub(x, y));
      }
      // q is in Montgomery form, the product times R mod n; R is coprime to odd n, so the gcd is
      // the same.
      g = std::gcd(q, n);
    }
  }
  if (g == n) {
    do {
      saved = mont.Add(mont.Mul(saved, saved), cc);
      g = std::gcd(mont.Sub(x, saved), n);
    } while (g == 1);
  }
  // 0 tells the caller to retry with the next c.
  return g == n ? 0 : g;
}

void FactorU64(uint64_t n, std::vector<uint64_t>* primes) {
  const size_t first = primes->size();
  std::vector<uint64_t> pending{n};
  while (!pending.empty()) {
    uint64_t m = pending.back();
    pending.pop_back();
    // Divides by 2, 3, 5, 7, 9, ... below 64; composite odd p never divide, their factors having
    // been removed.
    for (uint64_t p = 2; p < 64 && p * p <= m; p += p == 2 ? 1 : 2) {
      while (m % p == 0)
        primes->push_back(p), m /= p;
    }
    if (m == 1) continue;
    if (IsPrimeU64(m)) {
      primes->push_back(m);
      continue;
    }
    uint64_t factor = 0;
    for (uint64_t c = 1; factor == 0; ++c)
      factor = PollardBrentRhoU64(m, c);
    // Both parts go back on the stack, since either may be composite.
    pending.push_back(factor);
    pending.push_back(m / factor);
  }
  // Only the factors appended by this call are sorted.
  std::sort(primes->begin() + static_cast<std::ptrdiff_t>(first), primes->end());
}

}  // namespace veltrum
