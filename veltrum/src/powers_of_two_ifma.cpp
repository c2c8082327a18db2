// Eight base-2 powers in the lanes of AVX-512 IFMA (powers_of_two_ifma.h).
#include "powers_of_two_ifma.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "montgomery_ifma.h"
#include "veltrum/limb_ops.hpp"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VELTRUM_HAVE_IFMA 1
#endif

namespace veltrum::ifma {

#if VELTRUM_HAVE_IFMA

namespace {

// `count` <= 52 bits of x from bit `bit` up (zero past its top).
uint64_t BitsAt(const Natural& x, size_t bit, int count) {
  uint64_t value = 0;
  for (int got = 0; got < count;) {
    const size_t limb = (bit + got) / kLimbBits, shift = (bit + got) % kLimbBits;
    if (limb >= x.size()) break;
    value |= static_cast<uint64_t>(x[limb] >> shift) << got;
    got += static_cast<int>(kLimbBits - shift);
  }
  return value & ((uint64_t{1} << count) - 1);
}

// x |= value 2^bit, for x with room for it.
void OrBits(Natural& x, size_t bit, uint64_t value) {
  while (value != 0) {
    const size_t limb = bit / kLimbBits, shift = bit % kLimbBits, taken = kLimbBits - shift;
    x[limb] |= static_cast<Limb>(value << shift);
    value = taken >= 64 ? 0 : value >> taken;
    bit += taken;
  }
}

// 2^(52 d) mod n, by doubling 2^(bits - 1) < n up to it.
Natural MontgomeryOne(const Natural& n, size_t d) {
  const size_t bits = BitLength(n);
  Natural r(n.size(), 0);
  r[(bits - 1) / kLimbBits] = static_cast<Limb>(1) << ((bits - 1) % kLimbBits);
  for (size_t i = bits - 1; i < kDigitBits * d; ++i) {
    r = Add(r, r);
    if (Compare(r, n) >= 0) r = Sub(r, n);
  }
  return r;
}

#define VELTRUM_IFMA_TARGET __attribute__((target("avx512f,avx512ifma")))

using Lanes = __m512i;

// (Masked forms of the shifts: the plain intrinsics trip GCC 12's
// uninitialized-value warning inside its own header.)
constexpr __mmask8 kAll = 0xFF;

// out = a^2 / R mod n (kSquare), or a / R (a Montgomery reduction, to leave
// Montgomery form), then doubled in the lanes whose shift is 1. Operand
// scanning by rows, so that the products of a row go to distinct lanes'
// digits and none waits on another: first the square (the products a_i a_j,
// i < j, doubled, then the squares a_i^2) into t, 2d + 1 digits, low
// halves to digit i + j and high halves to i + j + 1; then for each row i
// the multiplier m_i that clears digit i and the products m_i n_j, the
// carry out of digit i passed up; last, t's top d digits normalized (and
// doubled). A row adds both halves bound for a digit at once, so each
// digit is loaded and stored once per row (6 % faster than a load and a
// store per half). A digit of t stays below (4 d + 3) 2^52 + 2^12 < 2^61 for
// d <= 80. Requires a's digits below 2^52.
template <bool kSquare>
VELTRUM_IFMA_TARGET __attribute__((always_inline)) inline void MontgomeryRows(
    Lanes* out, const Lanes* a, const Lanes* n, Lanes* t, Lanes k0, size_t d, Lanes shift) {
  const Lanes zero = _mm512_setzero_si512(), mask = _mm512_set1_epi64(kDigitMask);
  for (size_t k = 0; k <= 2 * d; ++k)
    t[k] = kSquare || k >= d ? zero : a[k];
  if (kSquare) {
    for (size_t i = 0; i + 1 < d; ++i) {
      // Digit k gets lo(a_i a_(k-i)) and hi(a_i a_(k-i-1)): one load and
      // one store for both.
      t[2 * i + 1] = _mm512_madd52lo_epu64(t[2 * i + 1], a[i], a[i + 1]);
      for (size_t j = i + 2; j < d; ++j)
        t[i + j] =
            _mm512_madd52hi_epu64(_mm512_madd52lo_epu64(t[i + j], a[i], a[j]), a[i], a[j - 1]);
      t[i + d] = _mm512_madd52hi_epu64(t[i + d], a[i], a[d - 1]);
    }
    for (size_t i = 0; i < d; ++i) {  // doubled, plus the squares
      t[2 * i] = _mm512_madd52lo_epu64(_mm512_add_epi64(t[2 * i], t[2 * i]), a[i], a[i]);
      t[2 * i + 1] =
          _mm512_madd52hi_epu64(_mm512_add_epi64(t[2 * i + 1], t[2 * i + 1]), a[i], a[i]);
    }
  }
  for (size_t i = 0; i < d; ++i) {
    const Lanes m = _mm512_madd52lo_epu64(zero, t[i], k0);
    t[i] = _mm512_madd52lo_epu64(t[i], m, n[0]);
    for (size_t j = 1; j < d; ++j)
      t[i + j] = _mm512_madd52hi_epu64(_mm512_madd52lo_epu64(t[i + j], m, n[j]), m, n[j - 1]);
    t[i + d] = _mm512_madd52hi_epu64(t[i + d], m, n[d - 1]);
    // Digit i is now 0 mod 2^52.
    t[i + 1] = _mm512_add_epi64(t[i + 1], _mm512_maskz_srli_epi64(kAll, t[i], kDigitBits));
  }
  // The value is below 4n < R: nothing is carried out of the top digit.
  Lanes carry = zero;
  for (size_t j = 0; j < d; ++j) {
    const Lanes v = _mm512_add_epi64(_mm512_maskz_sllv_epi64(kAll, t[d + j], shift), carry);
    out[j] = _mm512_and_si512(v, mask);
    carry = _mm512_maskz_srli_epi64(kAll, v, kDigitBits);
  }
}

// The powering loop on digits in the vertical layout (digit j of lane i in
// lane i of vector j). `work` holds 5 d + 1 vectors, 64-byte aligned: n,
// then x, which starts as R mod n and ends as 2^e / R in Montgomery terms
// (2^e mod n plus at most n), then room for the next x and the rows.
// `steps` exponent bits from the top, laneBits[s] the lanes whose bit s
// (counted from the top) is set. (The vectors live in the caller's heap
// memory, not on this stack, which 64-bit Windows does not align to 64
// bytes for GCC.)
VELTRUM_IFMA_TARGET void PowerLanes(Lanes* work, const uint64_t* k0s, const uint8_t* laneBits,
                                    size_t steps, size_t d) {
  const Lanes* n = work;
  Lanes* current = work + d;
  Lanes* next = work + 2 * d;
  Lanes* t = work + 3 * d;
  const Lanes k0 = _mm512_loadu_si512(k0s);
  const Lanes ones = _mm512_set1_epi64(1);
  for (size_t s = 0; s < steps; ++s) {
    MontgomeryRows<true>(next, current, n, t, k0, d, _mm512_maskz_mov_epi64(laneBits[s], ones));
    std::swap(current, next);
  }
  MontgomeryRows<false>(next, current, n, t, k0, d, _mm512_setzero_si512());
  for (size_t j = 0; j < d; ++j)
    work[d + j] = next[j];
}

}  // namespace

void PowersOfTwo(const Natural* modulus, const Natural* exponent, size_t count, Natural* result) {
  size_t bits = 0, steps = 0;
  for (size_t i = 0; i < count; ++i) {
    bits = std::max(bits, BitLength(modulus[i]));
    steps = std::max(steps, BitLength(exponent[i]));
  }
  const size_t d = (bits + 4 + kDigitBits - 1) / kDigitBits;  // 16 n <= R
  // The vectors n, x, y (d each) and the rows (2 d + 1), 64-byte aligned.
  std::vector<uint64_t> space((5 * d + 1 + 1) * kPowerLanes, 0);
  uint64_t* lanes = space.data();
  while (reinterpret_cast<uintptr_t>(lanes) % 64 != 0)
    ++lanes;
  uint64_t* nDigits = lanes;
  uint64_t* x = lanes + kPowerLanes * d;
  uint64_t k0s[kPowerLanes];
  std::vector<uint8_t> laneBits(steps, 0);
  for (size_t lane = 0; lane < kPowerLanes; ++lane) {
    const size_t i = lane < count ? lane : 0;
    const Natural r = MontgomeryOne(modulus[i], d);
    for (size_t j = 0; j < d; ++j) {
      nDigits[kPowerLanes * j + lane] = BitsAt(modulus[i], kDigitBits * j, kDigitBits);
      x[kPowerLanes * j + lane] = BitsAt(r, kDigitBits * j, kDigitBits);
    }
    k0s[lane] = NegativeInverse(BitsAt(modulus[i], 0, kDigitBits)) & kDigitMask;
    const Natural& e = exponent[i];
    for (size_t bit = 0; bit < kLimbBits * e.size() && bit < steps; ++bit)
      if ((e[bit / kLimbBits] >> (bit % kLimbBits)) & 1)
        laneBits[steps - 1 - bit] |= static_cast<uint8_t>(1u << lane);
  }
  PowerLanes(reinterpret_cast<Lanes*>(lanes), k0s, laneBits.data(), steps, d);
  for (size_t i = 0; i < count; ++i) {
    // Below n + 1: one subtraction at most.
    Natural value((kDigitBits * d + kLimbBits - 1) / kLimbBits + 1, 0);
    for (size_t j = 0; j < d; ++j)
      OrBits(value, kDigitBits * j, x[kPowerLanes * j + i]);
    Normalize(value);
    if (Compare(value, modulus[i]) >= 0) value = Sub(value, modulus[i]);
    result[i] = std::move(value);
  }
}

#else

void PowersOfTwo(const Natural*, const Natural*, size_t, Natural*) {}

#endif

}  // namespace veltrum::ifma
