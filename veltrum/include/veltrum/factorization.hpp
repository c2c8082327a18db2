// The prime factors of a non-negative integer of up to a few thousand bits,
// by the methods in the order that finds small factors cheaply first:
//
//  1. below 2^64, all of it in machine words (word_factor.h);
//  2. trial division by the primes below 2^20 (trial_division.h);
//  3. for each part left: a perfect power r^k is replaced by r, k times
//     (squares of large primes stall the methods below);
//  4. a part that passes Baillie-PSW (primality.h; exact below 2^64) is a
//     prime factor;
//  5. Pollard-Brent rho, 2^14 steps (pollard_rho.h), for factors up to
//     about 10 digits;
//  6. the elliptic curve method (ecm.h), level after level of the table of
//     bounds, for factors up to about 40 digits; and for parts of at most
//     100 digits, once ECM has run the levels that pay for their size, the
//     self-initializing quadratic sieve (siqs.h), which takes a time that
//     depends on the part's size only.
// Each factor found splits its part in two, and both go back to step 3,
// keeping the ECM levels already run.
// Cost: dominated by the method that finds the hardest factor: rho
// O(p^(1/2)) steps, ECM L_p[1/2, sqrt 2] curve operations for the factor
// p, the quadratic sieve L_n[1/2, 1] for the part n. Memory: a few copies
// of n per thread beside ECM's stage-2 plan and the sieve's factor base.
#pragma once
#include <string>
#include <vector>

#include "veltrum/factor_budget.hpp"
#include "veltrum/natural.hpp"

namespace veltrum {

struct Factorization {
  std::vector<Natural> primes;      // ascending, with repeats
  std::vector<Natural> composites;  // parts left unsplit when the budget ran out, ascending
  std::string methods;              // what found the factors: "trial division, rho, ECM ..."
};

// The factorization of n; 0 and 1 have no prime factors.
Factorization Factor(const Natural& n, const FactorBudget& budget);

}  // namespace veltrum
