// The AVX2 Montgomery loop, product scanning by blocks. The double-length
// sum a b + m n is built kBlock positions (columns) at a time in vector
// registers, lowest block first; no column is stored until it is complete.
// For a block at positions P .. P + kBlock - 1:
//   1. every digit b_i adds a_(p - i) b_i to the block's positions p (an
//      unaligned load of a's digits and one product per lane); a square adds
//      the products a_i a_j with i < j once, from the doubled digits, plus
//      the diagonal a_i^2;
//   2. every multiplier m_i already known (i < P) adds n_(p - i) m_i;
//   3. the positions P + t below d pick their multipliers in order: m is the
//      position's value (with the carry from below) times k0 mod 2^w, its
//      products are added, and the carry moves up. The next position's
//      value is read before this step's products land and completed in a
//      scalar register (+ n_1 m + carry), so that one step waits for one
//      vector product less.
// Positions d and up are the result, left unnormalized. Work: d^2 / 4
// vector products for a b (d^2 / 8 for a square) and d^2 / 4 for m n.
#include "montgomery_avx2.h"

#include <algorithm>
#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VELTRUM_HAVE_AVX2 1
#endif

namespace veltrum::avx2 {

int DigitBits(size_t bits) {
  if ((bits + 27) / 28 <= kMaxDigits28) return 28;
  if ((bits + 25) / 26 <= kMaxDigits26) return 26;
  return 0;
}

namespace {

uint64_t* Aligned(uint64_t* x) {
  return x + ((0 - reinterpret_cast<uintptr_t>(x) / sizeof(uint64_t)) & 3);
}
const uint64_t* Aligned(const uint64_t* x) {
  return x + ((0 - reinterpret_cast<uintptr_t>(x) / sizeof(uint64_t)) & 3);
}

// The four digits from entry o of the array whose shifted copies start at
// `copies` (aligned): copy s holds entry o at o + s; s makes o + s a
// multiple of four.
inline const uint64_t* Window(const uint64_t* copies, size_t size, size_t o) {
  const size_t s = (0 - o) & 3;
  return copies + s * size + o + s;
}

}  // namespace

void MakeShifted(const uint64_t* x, size_t d, uint64_t* shifted) {
  uint64_t* copies = Aligned(shifted);
  const size_t size = CopySize(d);
  for (size_t s = 0; s < 4; ++s) {
    for (size_t i = 0; i < size; ++i)
      copies[s * size + i] = i >= s && i - s < ArraySize(d) ? x[i - s] : 0;
  }
}

#if VELTRUM_HAVE_AVX2

namespace {

#define VELTRUM_AVX2_TARGET __attribute__((target("avx2")))
#define VELTRUM_AVX2_INLINE __attribute__((target("avx2"), always_inline)) inline

constexpr size_t kVectors = kBlock / 4;
using Block = __m256i[kVectors];

template <int L>
VELTRUM_AVX2_INLINE uint64_t Lane(__m256i v) {
  const __m128i half = _mm256_extracti128_si256(v, L / 2);
#if defined(__x86_64__)
  return static_cast<uint64_t>(_mm_extract_epi64(half, L % 2));
#else
  return static_cast<uint32_t>(_mm_extract_epi32(half, 2 * (L % 2))) |
         static_cast<uint64_t>(static_cast<uint32_t>(_mm_extract_epi32(half, 2 * (L % 2) + 1)))
             << 32;
#endif
}

// acc += x[0 .. kBlock) * y, lane by lane; x 32-byte aligned.
VELTRUM_AVX2_INLINE void AddProducts(Block& acc, const uint64_t* x, __m256i y) {
  for (size_t v = 0; v < kVectors; ++v) {
    const __m256i xv = _mm256_load_si256(reinterpret_cast<const __m256i*>(x + 4 * v));
    acc[v] = _mm256_add_epi64(acc[v], _mm256_mul_epu32(xv, y));
  }
}

struct Chain {
  const uint64_t* n;  // n's shifted copies
  size_t size;        // entries per copy
  size_t first;       // the entry of n's digit 0 less the block's position
  uint64_t* m;        // m_P
  uint64_t n0, n1, mask;
  uint32_t k0;
  int w;
};

// Step T of stage 3 (the block's own multipliers) and the steps after it, up to `steps`. `value` is
// position P + T's value with the carry from below.
template <size_t T>
VELTRUM_AVX2_INLINE void ChainSteps(Block& acc, const Chain& c, size_t steps, uint64_t& value,
                                    uint64_t& carry) {
  if constexpr (T < kBlock) {
    if (T >= steps) return;
    uint64_t next = 0;
    if constexpr (T + 1 < kBlock) next = Lane<(T + 1) % 4>(acc[(T + 1) / 4]);
    const uint32_t m = static_cast<uint32_t>(value) * c.k0 & static_cast<uint32_t>(c.mask);
    c.m[T] = m;
    carry = (value + c.n0 * m) >> c.w;
    AddProducts(acc, Window(c.n, c.size, c.first - T),
                _mm256_set1_epi64x(static_cast<long long>(m)));
    value = next + c.n1 * m + carry;
    ChainSteps<T + 1>(acc, c, steps, value, carry);
  }
}

// MakeShifted of x times kFactor (1, or 2 for the doubled digits of a
// square), by vector loads and stores: entries below the shift and the last
// four of each copy one by one, the rest four at a time.
template <int kFactor>
VELTRUM_AVX2_INLINE void ShiftedCopies(const uint64_t* x, size_t d, uint64_t* shifted) {
  uint64_t* copies = Aligned(shifted);
  const size_t size = CopySize(d), n = ArraySize(d);
  for (size_t s = 0; s < 4; ++s) {
    uint64_t* copy = copies + s * size;
    for (size_t i = 0; i < 4; ++i) {
      copy[i] = i >= s ? kFactor * x[i - s] : 0;
      copy[size - 4 + i] = size - 4 + i - s < n ? kFactor * x[size - 4 + i - s] : 0;
    }
    for (size_t i = 4; i + 4 < size; i += 4) {
      __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(x + i - s));
      if constexpr (kFactor == 2) v = _mm256_add_epi64(v, v);
      _mm256_store_si256(reinterpret_cast<__m256i*>(copy + i), v);
    }
  }
}

template <bool kSquare>
VELTRUM_AVX2_TARGET void MultiplyBlocks(uint64_t* out, const uint64_t* a, const uint64_t* b,
                                        const uint64_t* n, const uint64_t* n_shifted, uint64_t k0,
                                        size_t d, int w, uint64_t* scratch) {
  // The shifted copies of a (of 2 a for a square, below 2^(w + 1)); for a
  // square the diagonal a_(p/2)^2 at the even positions p.
  const size_t size = CopySize(d);
  uint64_t* diagonal = scratch + ShiftedSize(d);
  uint64_t* m = diagonal + OutputSize(d);
  if constexpr (kSquare) {
    ShiftedCopies<2>(a, d, scratch);
    // Positions 4 q .. 4 q + 3 of the diagonal: a_(2q)^2, 0, a_(2q+1)^2, 0.
    for (size_t p = 0; p < OutputSize(d); p += 4) {
      const size_t j = kPad + p / 2;
      const __m256i x = p / 2 < d ? _mm256_setr_epi64x(static_cast<long long>(a[j]), 0,
                                                       static_cast<long long>(a[j + 1]), 0)
                                  : _mm256_setzero_si256();
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(diagonal + p), _mm256_mul_epu32(x, x));
    }
    b = a;
  } else {
    ShiftedCopies<1>(a, d, scratch);
  }
  const uint64_t* a_copies = Aligned(scratch);
  const uint64_t* n_copies = Aligned(n_shifted);
  Chain chain{n_copies,
              size,
              kPad,
              m,
              n[kPad],
              n[kPad + 1],
              (uint64_t{1} << w) - 1,
              static_cast<uint32_t>(k0),
              w};
  uint64_t carry = 0;
  for (size_t P = 0; P < 2 * d; P += kBlock) {
    Block acc;
    for (size_t v = 0; v < kVectors; ++v) {
      acc[v] = kSquare ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(diagonal + P + 4 * v))
                       : _mm256_setzero_si256();
    }
    // Digits i that reach the block: i + d - 1 >= P and i <= P + kBlock - 1.
    const size_t first = P + 1 > d ? P + 1 - d : 0;
    if constexpr (kSquare) {
      // a_i a_j, i < j: position p = i + j > 2 i. Below i = P / 2 every
      // position of the block qualifies; above, lanes with p <= 2 i are
      // masked off.
      const size_t last = std::min(d - 1, (P + kBlock - 2) / 2) + 1;
      const size_t whole = std::min(last, (P + 1) / 2);
      size_t i = first;
      for (; i < whole; ++i) {
        AddProducts(acc, Window(a_copies, size, kPad + P - i),
                    _mm256_set1_epi64x(static_cast<long long>(a[kPad + i])));
      }
      for (; i < last; ++i) {
        const __m256i ai = _mm256_set1_epi64x(static_cast<long long>(a[kPad + i]));
        const __m256i twice_i = _mm256_set1_epi64x(static_cast<long long>(2 * i));
        const uint64_t* x = Window(a_copies, size, kPad + P - i);
        for (size_t v = 0; v < kVectors; ++v) {
          const long long p = static_cast<long long>(P + 4 * v);
          const __m256i above =
              _mm256_cmpgt_epi64(_mm256_setr_epi64x(p, p + 1, p + 2, p + 3), twice_i);
          const __m256i xv = _mm256_and_si256(
              above, _mm256_load_si256(reinterpret_cast<const __m256i*>(x + 4 * v)));
          acc[v] = _mm256_add_epi64(acc[v], _mm256_mul_epu32(xv, ai));
        }
      }
    } else {
      const size_t last = std::min(d, P + kBlock);
      for (size_t i = first; i < last; ++i) {
        AddProducts(acc, Window(a_copies, size, kPad + P - i),
                    _mm256_set1_epi64x(static_cast<long long>(b[kPad + i])));
      }
    }
    const size_t known = std::min(d, P);
    for (size_t i = first; i < known; ++i) {
      AddProducts(acc, Window(n_copies, size, kPad + P - i),
                  _mm256_set1_epi64x(static_cast<long long>(m[i])));
    }
    if (P < d) {
      Chain c = chain;
      c.m = m + P;
      uint64_t value = Lane<0>(acc[0]) + carry;
      ChainSteps<0>(acc, c, std::min(kBlock, d - P), value, carry);
    }
    for (size_t v = 0; v < kVectors; ++v)
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + P + 4 * v), acc[v]);
  }
  out[d] += carry;
}

}  // namespace

bool Available() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}

void Multiply(uint64_t* out, const uint64_t* a, const uint64_t* b, const uint64_t* n,
              const uint64_t* n_shifted, uint64_t k0, size_t d, int w, uint64_t* scratch) {
  if (b == nullptr) {
    MultiplyBlocks<true>(out, a, nullptr, n, n_shifted, k0, d, w, scratch);
  } else {
    MultiplyBlocks<false>(out, a, b, n, n_shifted, k0, d, w, scratch);
  }
}

#else

bool Available() {
  return false;
}

void Multiply(uint64_t*, const uint64_t*, const uint64_t*, const uint64_t*, const uint64_t*,
              uint64_t, size_t, int, uint64_t*) {}

#endif

}  // namespace veltrum::avx2
