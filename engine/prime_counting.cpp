// Meissel's formula for pi(x) and the leaf sum for phi(x, a) behind it (the
// formulas, their costs and their sources are in prime_counting.h); the
// look-up shortcuts of PrimePiLookup.
#include "engine/prime_counting.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "engine/engine_tables.h"
#include "engine/isqrt.h"
#include "engine/upper_bound.h"
#include "engine/wheel.h"
#include "engine/wheel_sieve.h"

namespace taravel {

namespace {

const uint32_t* const SmallPrimesEnd = SmallPrimes + SmallPrimesCount;

// phi(510510 * m, 7) = 92160 * m: the numbers prime to 2..17 in one period
// (the last entries of Primorials and PrimorialTotients, as constants so that
// the base case divides by a constant).
constexpr uint32_t PhiPeriodCount = 92160;

uint32_t CountSmallPrimes(uint32_t x) {
  return CountNotAbove(SmallPrimes, SmallPrimesEnd, x);
}

// phi(x, 7) from the partial-sieve table.
uint32_t Phi7(uint32_t x) {
  return (x / PhiTableSize) * PhiPeriodCount + PhiTable[x % PhiTableSize];
}

// How far from 10^k the values answered without counting reach.
constexpr uint32_t PowerOfTenReach = 10;
// The only primes within that reach of 10^7 and 10^8: 9999991, the largest
// prime below 10^7 (none lies in 9999992..10000010), and 100000007, the
// smallest above 10^8 (none lies in 99999990..100000006). Near 10^9 no prime
// lies in 999999990..999999999.
constexpr uint32_t PrimeBelowTenMillion = 9999991;
constexpr uint32_t PrimeAboveHundredMillion = 100000007;

// pi near 10^7, 10^8 and 10^9 for 2643900 < x < 10^9 (within PowerOfTenReach
// of the power), or -1.
int32_t PiNearPowerOfTen(uint32_t x) {
  const uint32_t k = static_cast<uint32_t>(UpperBound(Pow10 + 6, Pow10 + 10, x) - Pow10);
  if (x >= Pow10[k] - PowerOfTenReach) {
    if (k == 7 && x < PrimeBelowTenMillion) return static_cast<int32_t>(PiPow10[7] - 1);
    return static_cast<int32_t>(PiPow10[k]);
  }
  if (x <= Pow10[k - 1] + PowerOfTenReach) {
    if (k - 1 == 8 && x >= PrimeAboveHundredMillion) return static_cast<int32_t>(PiPow10[8] + 1);
    return static_cast<int32_t>(PiPow10[k - 1]);
  }
  return -1;
}

// The cube-root bound: floor(cbrt(x)) or one more, by this exact iteration.
uint32_t CubeRootBound(uint32_t x, uint32_t s) {
  if (x >= 4291015625u) return 1625;  // 1625^3
  uint32_t y = s;
  for (;;) {
    const uint32_t z = (x / (y * y) + 2 * y) / 3;
    if (z == y || z == y - 1) return z;
    if (z == y + 2) return y + 1;
    y = z;
  }
}

// The number of SmallPrimes entries <= key, searching downwards from the
// count `from` (the count for a larger key) and never below `floor`: a
// galloping search, cheap when the answer lies close below `from`.
uint32_t CountSmallPrimesBelow(uint32_t from, uint32_t floor, uint32_t key) {
  // Most answers lie within eight entries of `from`: those entries are
  // compared all at once, without a branch for each.
  if (from - floor >= 8) {
    const uint32_t* const last8 = SmallPrimes + from - 8;
    uint32_t above = 0;
    for (uint32_t k = 0; k < 8; ++k)
      above += last8[k] > key;
    if (above < 8) return from - above;
    from -= 8;
  }
  uint32_t step = 1;
  uint32_t high = from;  // SmallPrimes[high - 1] may exceed key
  while (high - floor > step && SmallPrimes[high - step - 1] > key) {
    high -= step;
    step *= 2;
  }
  const uint32_t low = high - floor > step ? high - step : floor;
  return CountNotAbove(SmallPrimes + low, SmallPrimes + high, key) + low;
}

// --- phi(x, a) from its leaves ---------------------------------------------
//
// Expanding phi(x, b) = phi(x, b - 1) - phi(x / p_b, b - 1) from b = a down,
// a term mu(n) * phi(x / n, b) is expanded further only while n <= y. That
// leaves
//   ordinary leaves  mu(n) * phi(x / n, 7) for squarefree n <= y whose prime
//                    factors lie among p_8 .. p_a (n = 1 included), read
//                    from PhiTable;
//   special leaves   -mu(n) * phi(x / (p_b * n), b - 1) for 8 <= b <= a and
//                    the same n with smallest prime factor above p_b and
//                    n > y / p_b.
// Every special leaf's argument is below z = x / y. Instead of recursing,
// the special leaves are counted in one partial sieve of 1..z kept as bits
// over the wheel of 30: it starts with the numbers prime to 2..17 and loses
// the multiples of p_b after the leaves of p_b are counted, so that a count
// of the remaining numbers up to v is phi(v, b - 1).

// The numbers n of the leaves, ascending: n, mu(n) and the index (from 1) of
// n's smallest prime factor (a + 1 for n = 1).
struct LeafFactor {
  uint32_t n;
  int32_t mu;
  uint32_t lpf;
};
// y is at most LeafYLimit (in practice 3 * 1625 at most), so LeafFactors
// holds every n: at most 1 + 8192 entries.
constexpr uint32_t LeafYLimit = 8192;
LeafFactor LeafFactors[LeafYLimit + 1];

// Bits of the partial sieve: bit i of the array is the wheel number of
// position i. z < 2646000 for every 32-bit x and y >= floor(cbrt(x)).
constexpr uint32_t LeafSieveNumbers = 2646000;  // a multiple of 240
constexpr uint32_t LeafSieveWords = LeafSieveNumbers / 240;
uint64_t LeafSieve[LeafSieveWords + 1];  // + 1: a count may read one word past z

// 1 / p_l for the prime leaf numbers p_l, l <= 257.
double Reciprocals[257];

// n / d for n < 2^32 and d <= 1627, from n and 1 / d in doubles: the
// product is within 2^-20 of n / d, which is at least 1 / d away from the
// next integer above it, so the truncation is the quotient or one less.
inline uint32_t Quotient(uint32_t n, double nd, uint32_t d, double reciprocal) {
  auto q = static_cast<uint32_t>(nd * reciprocal);
  if (uint64_t{q + 1} * d <= n) ++q;
  return q;
}

// Bit by bit from the top: every 32-bit x has a root below 2^11.
uint32_t FloorCubeRoot(uint32_t x) {
  uint32_t r = 0;
  for (uint32_t bit = 1u << 10; bit != 0; bit >>= 1) {
    const uint64_t t = r | bit;
    if (t * t * t <= x) r |= bit;
  }
  return r;
}

// Appends n * m for every squarefree m > 1 made of p_b .. p_a with
// n * m <= y, in the order of a depth-first walk; returns the new end. n has
// smallest prime factor p_lpf (any value for n = 1).
LeafFactor* AppendProducts(LeafFactor* out, uint32_t n, int32_t mu, uint32_t lpf, uint32_t b,
                           uint32_t a, uint32_t y) {
  for (uint32_t l = b; l <= a; ++l) {
    const uint32_t p = SmallPrimes[l - 1];
    if (p > y / n) break;
    const uint32_t first = n == 1 ? l : lpf;
    *out++ = {n * p, -mu, first};
    out = AppendProducts(out, n * p, -mu, first, l + 1, a, y);
  }
  return out;
}

// Sets bits [0, wc(z)) of LeafSieve to the wheel numbers prime to 7, 11, 13
// and 17, from the turn pattern CoprimeTurns (period 17017 turns).
void FillLeafSieve(uint32_t z) {
  const uint32_t bytes = (WheelCount(z) + 63) / 64 * 8;
  auto* out = reinterpret_cast<unsigned char*>(LeafSieve);
  for (uint32_t done = 0; done < bytes;) {
    const uint32_t n = std::min(bytes - done, CoprimeTurnsCount);
    std::memcpy(out + done, CoprimeTurns, n);
    done += n;
  }
}

inline void ClearLeafBit(uint32_t i) {
  LeafSieve[i >> 6] &= ~(uint64_t{1} << (i & 63));
}

// Clears the bits of p's multiples p * w (w a wheel number >= 1) up to
// `limit` (a number). The multiplier 1 is in slot 0, so whole turns of eight
// steps start there; their steps are kept in registers.
void RemoveMultiples(uint32_t b, uint32_t limit) {
  const uint32_t* const step = WheelSteps[b - 4].step;  // record of SmallPrimes[b - 1]
  const uint32_t count = WheelCount(limit);
  uint32_t i = WheelPosition(SmallPrimes[b - 1]);
  const uint32_t s0 = step[0], s1 = step[1], s2 = step[2], s3 = step[3], s4 = step[4], s5 = step[5],
                 s6 = step[6], s7 = step[7];
  const uint32_t turn = s0 + s1 + s2 + s3 + s4 + s5 + s6 + s7;  // 8 p
  if (count > turn) {
    for (const uint32_t last = count - turn; i < last;) {
      ClearLeafBit(i), i += s0;
      ClearLeafBit(i), i += s1;
      ClearLeafBit(i), i += s2;
      ClearLeafBit(i), i += s3;
      ClearLeafBit(i), i += s4;
      ClearLeafBit(i), i += s5;
      ClearLeafBit(i), i += s6;
      ClearLeafBit(i), i += s7;
    }
  }
  for (uint32_t j = 0; i < count; j = (j + 1) & 7) {  // at most eight more
    ClearLeafBit(i);
    i += step[j];
  }
}

// The number of wheel numbers in 30q + 0 .. 30q + r beyond the 8q below:
// wc(r) for r = 0..29.
constexpr uint8_t WheelCountOfResidue[30] = {0, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 4, 4,
                                             4, 4, 5, 5, 6, 6, 6, 6, 7, 7, 7, 7, 7, 7, 8};

// The number of set bits. Without the processor's instruction (which the
// build may not assume), by halves, nibbles and bytes.
template <bool Instruction>
[[gnu::always_inline]] inline uint32_t BitCount(uint64_t v) {
  if constexpr (Instruction) {
    return static_cast<uint32_t>(__builtin_popcountll(v));
  } else {
    v -= (v >> 1) & 0x5555555555555555ull;
    v = (v & 0x3333333333333333ull) + ((v >> 2) & 0x3333333333333333ull);
    v = (v + (v >> 4)) & 0x0f0f0f0f0f0f0f0full;
    return static_cast<uint32_t>((v * 0x0101010101010101ull) >> 56);
  }
}

// Counts of the sieve up to ascending limits: each call returns the number
// of set bits among the wheel numbers <= v, for v not below the last one.
template <bool Instruction>
class AscendingCount {
 public:
  [[gnu::always_inline]] uint32_t operator()(uint32_t v) {
    const uint32_t bits = 8 * (v / 30) + WheelCountOfResidue[v % 30];
    const uint32_t word = bits >> 6;
    for (; next_ < word; ++next_)
      below_ += BitCount<Instruction>(LeafSieve[next_]);
    const uint64_t mask = (uint64_t{1} << (bits & 63)) - 1;
    return below_ + BitCount<Instruction>(LeafSieve[word] & mask);
  }

 private:
  uint32_t next_ = 0;   // words before it are summed in below_
  uint32_t below_ = 0;  // set bits in words 0 .. next_ - 1
};

// The sum of the special leaves (see above) for the leaf numbers
// LeafFactors[0 .. factors) and the prime leaf numbers p_8 .. p_top, in the
// partial sieve of 1..z.
template <bool Instruction>
[[gnu::always_inline]] inline int64_t SumSpecialLeaves(uint32_t x, uint32_t y, uint32_t z,
                                                       uint32_t top, uint32_t factors) {
  int64_t sum = 0;
  for (uint32_t b = 8; b < top; ++b) {
    const uint32_t p = SmallPrimes[b - 1];
    const uint32_t q = SmallPrimes[b];
    const uint32_t xp = x / p;
    const uint32_t lowest = y / p;  // leaves need n > y / p
    AscendingCount<Instruction> count;
    if (q <= y / q) {
      // Products of two or more primes above p may be <= y: walk the list
      // of every n from the top.
      for (uint32_t k = factors; k-- > 0 && LeafFactors[k].n > lowest;) {
        const LeafFactor& f = LeafFactors[k];
        if (f.lpf > b) sum -= f.mu * static_cast<int64_t>(count(xp / f.n));
      }
    } else {
      // Only the primes p_l, b < l <= top, with p_l > y / p.
      const double xpd = xp;
      for (uint32_t l = top; l > b && SmallPrimes[l - 1] > lowest; --l)
        sum += count(Quotient(xp, xpd, SmallPrimes[l - 1], Reciprocals[l - 1]));
    }
    // Later leaves have arguments below x / q^2.
    const uint64_t needed = x / (uint64_t{q} * q);
    RemoveMultiples(b, static_cast<uint32_t>(std::min<uint64_t>(needed, z)));
  }
  return sum;
}

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define TARAVEL_POPCNT_DISPATCH 1
#include <cpuid.h>
// Whether the processor counts bits (cpuid leaf 1, the POPCNT bit of ecx),
// asked at the first use: a cpuid is slow in a virtual machine, and a
// process that reads only the tables never needs the answer.
bool HasBitCountInstruction() {
  static const bool has = [] {
    unsigned eax, ebx, ecx, edx;
    return __get_cpuid(1, &eax, &ebx, &ecx, &edx) != 0 && (ecx & bit_POPCNT) != 0;
  }();
  return has;
}

// The same code with the processor's bit count, chosen at run time.
__attribute__((target("popcnt"))) int64_t SumSpecialLeavesWithPopcnt(uint32_t x, uint32_t y,
                                                                     uint32_t z, uint32_t top,
                                                                     uint32_t factors) {
  return SumSpecialLeaves<true>(x, y, z, top, factors);
}
#endif

uint32_t PhiByLeaves(uint32_t x, uint32_t a) {
  const uint32_t pa = SmallPrimes[a - 1];
  const uint32_t y = std::min(std::max(pa, FloorCubeRoot(x) * 3), LeafYLimit);
  const uint32_t z = x / y;

  LeafFactors[0] = {1, 1, a + 1};
  LeafFactor* const end = AppendProducts(LeafFactors + 1, 1, 1, 0, 8, a, y);
  std::sort(LeafFactors, end, [](const LeafFactor& l, const LeafFactor& r) { return l.n < r.n; });
  const auto factors = static_cast<uint32_t>(end - LeafFactors);

  int64_t sum = 0;
  for (const LeafFactor* f = LeafFactors; f != end; ++f)
    sum += f->mu * static_cast<int64_t>(Phi7(x / f->n));

  FillLeafSieve(z);
  // The primes among the leaf numbers: p_8 .. p_top.
  const uint32_t top = std::min(a, CountNotAbove(SmallPrimes, SmallPrimes + a, y));
  for (uint32_t l = 8; l <= top; ++l)
    Reciprocals[l - 1] = 1.0 / SmallPrimes[l - 1];
#ifdef TARAVEL_POPCNT_DISPATCH
  if (!PhiPortableBitCount && HasBitCountInstruction())
    return static_cast<uint32_t>(sum + SumSpecialLeavesWithPopcnt(x, y, z, top, factors));
#endif
  return static_cast<uint32_t>(sum + SumSpecialLeaves<false>(x, y, z, top, factors));
}

}  // namespace

bool PhiPortableBitCount = false;

int32_t PrimePiLookup(uint32_t x) {
  if (x < 2) return 0;
  if ((x & (x - 1)) == 0) return static_cast<int32_t>(PiPow2[std::countr_zero(x)]);
  if (x <= SmallPrimesLimit) {
    const uint32_t k = static_cast<uint32_t>(UpperBound(Pow10, Pow10 + 7, x) - Pow10) - 1;
    if (x == Pow10[k]) return static_cast<int32_t>(PiPow10[k]);
    return static_cast<int32_t>(CountSmallPrimes(x));
  }
  if (x >= TopPrimesBound)
    return PiTopPrimesBound +
           static_cast<int32_t>(CountNotAbove(TopPrimes, TopPrimes + TopPrimesCount, x));
  if (x > 1000000010) return -1;
  if (x >= 1000000000) {
    if (x < 1000000007) return 50847534;
    if (x < 1000000009) return 50847535;
    return 50847536;
  }
  return PiNearPowerOfTen(x);
}

uint32_t LehmerPi(uint32_t x) {
  const uint32_t s = Isqrt(x);
  const uint32_t c = CubeRootBound(x, s);
  const uint32_t a = CountSmallPrimes(c);
  const uint32_t b = a + CountNotAbove(SmallPrimes + a, SmallPrimesEnd, s);

  // S = sum of pi(x / p_i), i = a + 1 .. b. The terms shrink with i and are
  // never below b; each is searched downwards from the previous one.
  uint32_t high = SmallPrimesCount;
  uint32_t sum = 0;
  for (uint32_t i = a + 1; i <= b; ++i) {
    high = CountSmallPrimesBelow(high, b - 1, x / SmallPrimes[i - 1]);
    sum += high;
  }
  const uint32_t p2 = sum + a * (a - 1) / 2 - b * (b - 1) / 2;
  return Phi(x, a) - p2 + a - 1;
}

uint32_t Phi(uint32_t x, uint32_t a) {
  if (a == 7) return Phi7(x);
  if (SmallPrimes[a - 1] > x) return 1;  // only the integer 1 is left
  // Below p_(a+1)^2 every number left besides 1 is a prime above p_a.
  if (x <= SmallPrimesLimit && x / SmallPrimes[a] < SmallPrimes[a])
    return CountSmallPrimes(x) - a + 1;
  return PhiByLeaves(x, a);
}

}  // namespace taravel
