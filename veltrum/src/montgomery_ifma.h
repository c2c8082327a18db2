// Montgomery multiplication with AVX-512 IFMA (vpmadd52luq/vpmadd52huq):
// numbers as 52-bit digits in 64-bit lanes, eight digits per vector, and
// R = 2^(52 d) for d digits. Chosen at run time (cpuid and the operating
// system's saved vector state); the same code serves the 64-bit and the
// 32-bit (i686) builds, since the digits live in vector registers, not in
// limbs. Callers convert limbs to digits and back (montgomery.cpp).
#pragma once
#include <cstddef>
#include <cstdint>

namespace veltrum::ifma {

constexpr int kDigitBits = 52;
constexpr uint64_t kDigitMask = (uint64_t{1} << kDigitBits) - 1;
constexpr size_t kLanes = 8;
// Each pass of the loop adds four products below 2^52 to a lane, so after
// d passes a lane holds less than 4 d 2^52 + 2^52: up to 128 digits (6656
// bits) this stays below 2^62 and no lane can overflow.
constexpr size_t kMaxDigits = 128;
static_assert(4 * kMaxDigits + 1 <= (uint64_t{1} << (64 - 2 - kDigitBits)));

// True when the processor has AVX-512F and IFMA and the system saves their
// registers.
bool Available();

// out = (a b + m n) / 2^(52 d) < 2 n for a, b < n, with m chosen digit by
// digit; out's lanes are left unnormalized (each below 2^62), their value
// is the sum of out[j] 2^(52 j). a, b, n and out hold padded_digits =
// PaddedDigits(d) entries; the digits of a and n past d are zero.
// k0 = -1 / n mod 2^52. Requires 1 <= d <= kMaxDigits and Available().
void Multiply(uint64_t* out, const uint64_t* a, const uint64_t* b, const uint64_t* n, uint64_t k0,
              size_t d);

inline size_t PaddedDigits(size_t d) {
  return (d + kLanes - 1) / kLanes * kLanes;
}

}  // namespace veltrum::ifma
