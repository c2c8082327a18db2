// Batched strong base-2 tests (strong_base2_batch.h).
#include "strong_base2_batch.h"

#include <algorithm>
#include <array>

#include "powers_of_two_ifma.h"
#include "strong_probable_prime.h"
#include "veltrum/montgomery.hpp"

namespace veltrum {

namespace {

// The eight lanes' fixed costs (digits in and out, R mod n by doubling)
// are small against their faster squares from here on: measured per number
// (bench/base2_power_bench.cpp, a busy 2-core VM), 2.8 against 5.0 us at
// 128 bits, 14 against 26 us at 256, 0.43 against 1.0 ms at 1536.
constexpr size_t kMinBatchBits = 128;

bool IsOne(const Natural& x) {
  return x.size() == 1 && x[0] == 1;
}

}  // namespace

size_t StrongBase2BatchSize(size_t bits) {
  const bool lanes = Montgomery::PreferredKernel() == Kernel::kIfma &&
                     Montgomery::KernelAvailable(Kernel::kIfma) && bits >= kMinBatchBits &&
                     bits <= ifma::kMaxPowerBits;
  static_assert(ifma::kPowerLanes <= kMaxStrongBase2Batch);
  return lanes ? ifma::kPowerLanes : 1;
}

void StrongBase2Batch(const Natural* n, size_t count, bool* passed) {
  if (count == 0) return;
  if (StrongBase2BatchSize(BitLength(n[0])) == 1) {
    for (size_t i = 0; i < count; ++i)
      passed[i] = IsStrongProbablePrimeBase2(Montgomery(n[i]), n[i]);
    return;
  }
  for (size_t start = 0; start < count; start += ifma::kPowerLanes) {
    const size_t lanes = std::min(ifma::kPowerLanes, count - start);
    std::array<Natural, ifma::kPowerLanes> odd, power;
    std::array<bool, ifma::kPowerLanes> moreSquares;
    for (size_t i = 0; i < lanes; ++i) {
      // n - 1 = odd 2^s.
      odd[i] = n[start + i];
      SubSmall(odd[i], 1);
      size_t s = 0;
      while (!TestBit(odd[i], s))
        ++s;
      ShiftRight(odd[i], s);
      moreSquares[i] = s > 1;
    }
    ifma::PowersOfTwo(n + start, odd.data(), lanes, power.data());
    for (size_t i = 0; i < lanes; ++i) {
      const Natural& m = n[start + i];
      Natural minusOne = m;
      SubSmall(minusOne, 1);
      if (IsOne(power[i]) || Compare(power[i], minusOne) == 0) {
        passed[start + i] = true;
      } else {
        passed[start + i] = moreSquares[i] && IsStrongProbablePrimeBase2(Montgomery(m), m);
      }
    }
  }
}

}  // namespace veltrum
