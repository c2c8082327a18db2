// The nearest prime above or below a non-negative integer.
//
// Below 2^32 candidates are decided exactly by trial division. Above, the
// odd candidates are sieved a window at a time (candidate_window.h) and only
// the survivors get the Baillie-PSW test, in order, until one passes.
#pragma once
#include <cstddef>
#include <functional>
#include <vector>

#include "candidate_window.h"
#include "natural.h"

namespace veltrum {

// Tests the survivors of a window (offsets, ascending) and returns the index
// in `survivors` of the first prime among them, or survivors.size() when
// there is none. The sequential test goes through them in order; a parallel
// one must return the same index.
using SurvivorTest =
    std::function<size_t(const CandidateWindow& window, const std::vector<uint32_t>& survivors)>;

// The survivors in order, one BPSW test at a time.
size_t FirstPrimeSurvivor(const CandidateWindow& window, const std::vector<uint32_t>& survivors);

// The smallest prime > n.
Natural NextPrime(const Natural& n, const SurvivorTest& test = FirstPrimeSurvivor);

// The largest prime < n, or false when n <= 2.
bool PreviousPrime(const Natural& n, Natural& prime, const SurvivorTest& test = FirstPrimeSurvivor);

}  // namespace veltrum
