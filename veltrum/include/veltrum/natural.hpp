// Non-negative integers as little-endian limb vectors without high zero
// limbs (0 is the empty vector), and the linear-time operations on them.
// Multiplication and reduction modulo large numbers live in montgomery.hpp.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "veltrum/limb.hpp"

namespace veltrum {

using Natural = std::vector<Limb>;

void Normalize(Natural& a);
Natural FromU64(uint64_t value);
// The value when it fits in 64 bits; callers check BitLength first.
uint64_t ToU64(const Natural& a);
bool IsZero(const Natural& a);
bool IsOdd(const Natural& a);

// -1, 0 or 1 as a <, =, > b.
int Compare(const Natural& a, const Natural& b);
size_t BitLength(const Natural& a);
bool TestBit(const Natural& a, size_t bit);

Natural Add(const Natural& a, const Natural& b);
// a - b; requires a >= b.
Natural Sub(const Natural& a, const Natural& b);
void AddSmall(Natural& a, uint32_t b);
// Requires a >= b.
void SubSmall(Natural& a, uint32_t b);
// a = a * m + add.
void MulSmallAdd(Natural& a, uint32_t m, uint32_t add);
// a = a / d, returns a mod d; d > 0.
uint32_t DivSmall(Natural& a, uint32_t d);
// a mod d for 0 < d < 2^32, a left unchanged.
uint32_t ModSmall(const Natural& a, uint32_t d);

void ShiftRight(Natural& a, size_t bits);

// floor(sqrt(a)) digit by digit in base 4: no division, O(bits^2 / limb).
Natural Isqrt(const Natural& a);

}  // namespace veltrum
