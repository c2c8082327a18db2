// Montgomery multiplication with AVX2 (vpmuludq, 32 x 32 -> 64-bit products
// in each of four 64-bit lanes): numbers as digits of 28 bits (26 bits for
// moduli above kMaxDigits28 digits) in 64-bit words, and R = 2^(w d) for d
// digits of w bits. Chosen at run time (cpuid and the operating system's
// saved vector state) where AVX-512 IFMA is absent; the same code serves
// the 64-bit and the 32-bit (i686) builds, since the digits live in vector
// registers. Callers convert limbs to digits and back (montgomery.cpp).
#pragma once
#include <cstddef>
#include <cstdint>

namespace veltrum::avx2 {

// Every column of the double-length product and of the reduction m n sums
// at most 2 d products of two w-bit digits, plus a carry below 2^(65 - w):
// 2 d 2^(2 w) must stay below 2^64 with room for that carry. 28-bit digits
// allow 127 of them (3556 bits, enough for 1024-digit numbers); 26-bit
// digits 2047, of which 640 (16640 bits) are used.
constexpr size_t kMaxDigits28 = 127;
constexpr size_t kMaxDigits26 = 640;
static_assert(2 * kMaxDigits28 * (uint64_t{1} << 56) <= ~uint64_t{0} - (uint64_t{1} << 40));
static_assert(2 * kMaxDigits26 * (uint64_t{1} << 52) <= ~uint64_t{0} - (uint64_t{1} << 40));

// The digit width for a modulus of `bits` bits: 28, 26, or 0 when it is
// too large for the kernel.
int DigitBits(size_t bits);

// Positions of the product handled together: the kernel keeps kBlock of
// them in vector registers (eight vectors in the 64-bit build, four in the
// 32-bit one, which has only eight vector registers).
constexpr size_t kBlock = sizeof(void*) == 8 ? 32 : 16;
// Zero digits kept before and after a, b and n, so that the kernel's
// unaligned loads of a window of digits never need a bound check.
constexpr size_t kPad = kBlock;

// Entries of a digit array for d digits: kPad zeros, the digits, zeros up
// to a whole block, kPad zeros.
inline size_t PaddedDigits(size_t d) {
  return (d + kBlock - 1) / kBlock * kBlock;
}
inline size_t ArraySize(size_t d) {
  return kPad + PaddedDigits(d) + kPad;
}
// Entries of the output array: one per position of the double-length
// product, rounded up to whole blocks.
inline size_t OutputSize(size_t d) {
  return 2 * PaddedDigits(d) + kBlock;
}

// A digit array in four copies, copy s shifted up by s entries, so that
// every window of four digits starts on a 32-byte boundary in one of them:
// the kernel's loads never straddle two cache lines. ShiftedSize(d)
// entries (with room to align the start); MakeShifted fills them.
inline size_t CopySize(size_t d) {
  return ArraySize(d) + 4;
}
inline size_t ShiftedSize(size_t d) {
  return 4 * CopySize(d) + 4;
}
void MakeShifted(const uint64_t* x, size_t d, uint64_t* shifted);

// Scratch entries that Multiply needs: the shifted copies of a (of 2a for a
// square), the diagonal of a square, and the multipliers m.
inline size_t ScratchSize(size_t d) {
  return ShiftedSize(d) + OutputSize(d) + PaddedDigits(d);
}

// True when the processor has AVX2 and the system saves its registers.
bool Available();

// (a b + m n) / 2^(w d) < 2 n for a, b < n, with m chosen digit by digit:
// its value is the sum of out[d + j] 2^(w j) for j >= 0, the entries left
// unnormalized (below 2^64). a, b and n are arrays of ArraySize(d) entries
// with digit j at index kPad + j and zeros elsewhere, n_shifted n's
// MakeShifted copies; out has OutputSize(d) entries, and out[0 .. d) are
// scratch. b == nullptr squares a. k0 = -1 / n mod 2^w, w = DigitBits().
// scratch has ScratchSize(d) entries. Requires 1 <= d, Available().
void Multiply(uint64_t* out, const uint64_t* a, const uint64_t* b, const uint64_t* n,
              const uint64_t* n_shifted, uint64_t k0, size_t d, int w, uint64_t* scratch);

}  // namespace veltrum::avx2
