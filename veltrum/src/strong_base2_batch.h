// The strong base-2 test of several numbers at once: eight at a time in
// the lanes of AVX-512 IFMA (powers_of_two_ifma.h) where the Montgomery
// kernel in use is IFMA and the numbers' size suits it, one at a time
// through the Montgomery class otherwise. The safe-prime draw tests the
// survivors of its sieve in such batches.
//
// Cost for numbers of b bits in d = b / 52 digits: the eight-lane path
// about 3 d^2 / 8 IFMA instructions per number and bit, with no chain of
// dependent instructions and no conversion between limbs and digits per
// product; the one-number path b Montgomery squares (strong_probable_prime.h).
// Numbers whose n - 1 has more than one factor 2 and whose 2^((n-1)/2^s) is
// not +-1 take the one-number test again for the squarings after it (never
// the case for the p = 2q + 1, q odd, of the draw).
#pragma once
#include <cstddef>

#include "veltrum/natural.hpp"

namespace veltrum {

constexpr size_t kMaxStrongBase2Batch = 8;

// How many numbers of `bits` bits StrongBase2Batch tests together: 8 on the
// IFMA path, 1 when the numbers take the one-number test.
size_t StrongBase2BatchSize(size_t bits);

// passed[i] = whether n[i] is a strong probable prime to base 2, for
// i < count; each n[i] odd, above 2^64 and of the same size in bits.
void StrongBase2Batch(const Natural* n, size_t count, bool* passed);

}  // namespace veltrum
