// The self-initializing quadratic sieve's tuning by the size of the number:
// factor base size, sieve interval, large-prime bound and sieve threshold.
// The table starts from Silverman's MPQS parameters ("The multiple
// polynomial quadratic sieve", Math. Comp. 48, 1987) and Contini's SIQS
// figures (thesis, 1997), scaled as msieve's table does for today's caches;
// rows were tuned here on balanced semiprimes. Sizes between rows are
// interpolated linearly in the number of decimal digits.
#pragma once
#include <cstddef>
#include <cstdint>

namespace veltrum {

// The sieve works on blocks that fit the level-1 data cache.
constexpr uint32_t kSiqsBlockBytes = 1u << 15;

struct SiqsParameters {
  uint32_t factor_base_size;   // primes, with the sign and 2
  uint32_t blocks_per_side;    // the interval is [-M, M), M = blocks * kSiqsBlockBytes
  uint32_t large_prime_ratio;  // a cofactor below ratio * (largest prime) is kept
  // The sieve threshold is log2 of the largest |Q| less log2 of the
  // large-prime bound, less the unsieved primes' expected share, less this
  // many bits: |Q| stays well below its largest over most of the interval.
  double threshold_slack;
};

// The parameters for a number of the given decimal digits (any size; the
// table's ends are used beyond it).
SiqsParameters SiqsParametersFor(size_t digits);

}  // namespace veltrum
