// The bit-packed wheel of 30 of the reentrant sieve: one byte per 30
// numbers, one bit per number prime to 30.
//
// Byte b holds the numbers 30 b + 7, 11, 13, 17, 19, 23, 29 and 31, bit j
// for PackedResidues[j] (the layout primesieve uses). Every admissible prime
// k-tuplet above 5, from twins to sextuplets, lies within one byte, so a
// tuplet is a bit pattern of a byte. Numbers below 7 have no bit.
#pragma once
#include <cstdint>

namespace taravel {

inline constexpr uint32_t PackedResidues[8] = {7, 11, 13, 17, 19, 23, 29, 31};

// The byte that holds the number n >= 7 (prime to 30 or not): (n - 7) / 30.
inline constexpr uint32_t PackedByte(uint64_t n) {
  return static_cast<uint32_t>((n - 7) / 30);
}

// The bit of n within its byte, for n prime to 30.
inline constexpr uint32_t PackedBit(uint64_t n) {
  constexpr int8_t bitOfResidue[30] = {-1, 7,  -1, -1, -1, -1, -1, 0,  -1, -1, -1, 1,  -1, 2,  -1,
                                       -1, -1, 3,  -1, 4,  -1, -1, -1, 5,  -1, -1, -1, -1, -1, 6};
  return static_cast<uint32_t>(bitOfResidue[n % 30]);
}

// The number of bit j of byte b.
inline constexpr uint64_t PackedNumber(uint32_t b, uint32_t j) {
  return 30 * uint64_t{b} + PackedResidues[j];
}

}  // namespace taravel
