// The nearest prime above or below a non-negative integer.
//
// Below 2^32 candidates are decided exactly by trial division. Above, the
// odd candidates are sieved a window at a time (candidate_window.hpp): a window
// of max(1024, bits) odd candidates, sieved by the odd primes up to a bound
// that grows with the size (bits^2 / 4, between 2^10 and 2^22); only the
// survivors get the Baillie-PSW test, in order, until one passes. The window
// spans about three average prime gaps, so one usually suffices.
//
// Cost for n of b bits, k limbs, sieving bound B: the residues once, O(k) word
// operations per group of small primes (several primes to a word); per window
// O(W + pi(B)) to sieve its W candidates. Of the about b ln 2 / 2 odd numbers
// before the prime, a share of about 1.12 / ln B survives the sieve (Mertens'
// theorem) and gets BPSW, most failing in its base-2 half (1.5 b k^2 word
// products); so O(b^4 / log b) bit operations expected. Memory: 8 bytes per
// sieving prime (at most 2.4 MB at B = 2^22) and W flag bytes, beside the
// shared table of the odd primes below 2^22 (1.2 MB).
#pragma once
#include <cstddef>
#include <functional>
#include <vector>

#include "veltrum/candidate_window.hpp"
#include "veltrum/natural.hpp"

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
