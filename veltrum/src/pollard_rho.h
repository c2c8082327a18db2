// Pollard's rho method in Brent's form for a big odd composite n: the walk
// x <- x^2 + c modulo n in Montgomery form, cycles found by Brent's power-
// of-two stride, the differences multiplied together 128 at a time before
// one gcd with n.
//
// Sources: J. M. Pollard, "A Monte Carlo method for factorization", BIT 15
// (1975); R. P. Brent, "An improved Monte Carlo factorization algorithm",
// BIT 20 (1980).
// Cost: a prime factor p is found after about sqrt(pi p / 2) steps, each
// two Montgomery products and a square of n's k limbs (about 5 k^2 word
// products), plus one gcd per 128 steps. So rho pays for factors up to
// about 12 digits; larger ones are left to the elliptic curve method.
// Memory O(k).
#pragma once
#include <cstdint>

#include "veltrum/factor_budget.hpp"
#include "veltrum/natural.hpp"

namespace veltrum {

// Walks at most `steps` steps with the constant c; true with a proper
// factor of the odd composite n, false when the steps or the budget ran
// out or the walk closed modulo n itself.
bool PollardBrentRho(const Natural& n, uint32_t c, uint64_t steps, const FactorBudget& budget,
                     Natural* factor);

}  // namespace veltrum
