// The IFMA Montgomery loop, operand scanning: for each digit b_i of b,
// acc += a b_i + n m_i, where m_i = acc_0 k0 mod 2^52 clears acc's lowest
// digit, and acc moves down one digit. The low 52 bits of each product are
// added before the move, the high ones after it (they belong one digit up).
// Carries stay in the 64-bit lanes, apart from the lowest lane's, which is
// passed on as it leaves; the caller normalizes the result once.
#include "montgomery_ifma.h"

#include <array>
#include <utility>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VELTRUM_HAVE_IFMA 1
#endif

namespace veltrum::ifma {

#if VELTRUM_HAVE_IFMA

namespace {

#define VELTRUM_IFMA_TARGET __attribute__((target("avx512f,avx512ifma")))

// V vectors of eight digits, kept in registers across the loop.
template <size_t V>
VELTRUM_IFMA_TARGET void MultiplyVectors(uint64_t* out, const uint64_t* a, const uint64_t* b,
                                         const uint64_t* n, uint64_t k0, size_t d) {
  __m512i A[V], N[V], acc[V];
  for (size_t v = 0; v < V; ++v) {
    A[v] = _mm512_loadu_si512(a + kLanes * v);
    N[v] = _mm512_loadu_si512(n + kLanes * v);
    acc[v] = _mm512_setzero_si512();
  }
  const __m512i zero = _mm512_setzero_si512();
  // (Masked forms of valignq and vpermq: the plain intrinsics trip GCC 12's
  // uninitialized-value warning inside its own header.)
  constexpr __mmask8 kAll = 0xFF;
  const __m512i k0v = _mm512_set1_epi64(static_cast<long long>(k0));
  for (size_t i = 0; i < d; ++i) {
    const __m512i bi = _mm512_set1_epi64(static_cast<long long>(b[i]));
    for (size_t v = 0; v < V; ++v)
      acc[v] = _mm512_madd52lo_epu64(acc[v], A[v], bi);
    // m_i in every lane: the lowest lane's product with k0, broadcast.
    const __m512i m =
        _mm512_maskz_permutexvar_epi64(kAll, zero, _mm512_madd52lo_epu64(zero, acc[0], k0v));
    for (size_t v = 0; v < V; ++v)
      acc[v] = _mm512_madd52lo_epu64(acc[v], N[v], m);
    // The lowest digit is now 0 mod 2^52; what lies above goes one lane up.
    const __m512i carry = _mm512_maskz_srli_epi64(1, acc[0], kDigitBits);
    for (size_t v = 0; v + 1 < V; ++v)
      acc[v] = _mm512_maskz_alignr_epi64(kAll, acc[v + 1], acc[v], 1);
    acc[V - 1] = _mm512_maskz_alignr_epi64(kAll, zero, acc[V - 1], 1);
    acc[0] = _mm512_add_epi64(acc[0], carry);
    for (size_t v = 0; v < V; ++v) {
      acc[v] = _mm512_madd52hi_epu64(acc[v], A[v], bi);
      acc[v] = _mm512_madd52hi_epu64(acc[v], N[v], m);
    }
  }
  for (size_t v = 0; v < V; ++v)
    _mm512_storeu_si512(out + kLanes * v, acc[v]);
}

using Kernel = void (*)(uint64_t*, const uint64_t*, const uint64_t*, const uint64_t*, uint64_t,
                        size_t);

template <size_t... V>
constexpr auto MakeKernels(std::index_sequence<V...>) {
  return std::array<Kernel, sizeof...(V)>{&MultiplyVectors<V + 1>...};
}

constexpr auto kKernels = MakeKernels(std::make_index_sequence<kMaxDigits / kLanes>());

}  // namespace

bool Available() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512ifma");
}

void Multiply(uint64_t* out, const uint64_t* a, const uint64_t* b, const uint64_t* n, uint64_t k0,
              size_t d) {
  kKernels[PaddedDigits(d) / kLanes - 1](out, a, b, n, k0, d);
}

#else

bool Available() {
  return false;
}

void Multiply(uint64_t*, const uint64_t*, const uint64_t*, const uint64_t*, uint64_t, size_t) {}

#endif

}  // namespace veltrum::ifma
