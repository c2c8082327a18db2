// Lenstra's elliptic curve method on Montgomery curves B y^2 = x^3 + A x^2
// + x in X:Z coordinates, each curve from Suyama's parametrization (its
// group order divisible by 12), curves spread over threads.
//
// Stage 1 multiplies the starting point by k, the product of every prime
// power q <= B1 (made once per B1 and shared by the curves), by the
// Montgomery ladder, k cut into segments of about 2^14 bits: the point is
// normalized to Z = 1 by one inversion before each segment, so that the
// differential addition, whose difference is always that point, costs 3
// products and 2 squares, and the doubling 3 and 2: 10 per bit of k, about
// 1.44 B1 bits. Stage 2 is the baby-step giant-step continuation with a
// fixed D = 2310: the baby steps jQ for the odd j < D/2 prime to D and the
// giant steps mDQ (by differential additions, 64 at a time) are both
// normalized to Z = 1, each batch by one inversion (Montgomery's
// simultaneous-inversion trick), and each prime B1 < p = mD +- j <= B2
// contributes the factor x(mDQ) - x(jQ) to a running product
// (both signs share one term, as x(-jQ) = x(jQ)); one gcd with n at the
// end. Which (m, j) hold a prime comes from a sieve made once per pair of
// bounds and shared by all curves. Moduli of 2 to 8 limbs run on
// FixedMontgomery (fixed_montgomery.h), wider ones on the general class.
//
// Sources: H. W. Lenstra, "Factoring integers with elliptic curves", Annals
// of Math. 126 (1987); P. L. Montgomery, "Speeding the Pollard and elliptic
// curve methods of factorization", Math. Comp. 48 (1987) (the curves, the
// ladder, the baby-step giant-step stage 2, simultaneous inversion);
// R. P. Brent, "Some integer factorization algorithms using elliptic
// curves" (1986) (Suyama's parametrization); the bounds B1 follow the
// table that GMP-ECM's documentation gives for factors of 15 to 60 digits,
// with more curves, as B2 here is only 100 B1 (ecm.cpp gives the counts:
// twice the measured expected number of curves for 15 to 25 digits).
// Cost per curve on n of k limbs: stage 1 about 10 * 1.44 B1 Montgomery
// products, stage 2 about 1 product per prime up to B2 plus 9 per giant
// step and one inversion per 64 giant steps, each product 2 k^2 word
// products (less on the vector kernels). A
// factor p is found after about exp(sqrt(2 ln p ln ln p)) curve-products
// in total (L_p[1/2, sqrt 2]). Memory O(k D) per thread, plus the shared
// plans: stage 2 one bit per (m, j) pair, B2 / 2310 * 240 bits (4 MB for B2
// = 3e8), stage 1 k, 1.44 B1 bits (0.2 MB for B1 = 10^6).
#pragma once
#include <cstdint>

#include "veltrum/factor_budget.hpp"
#include "veltrum/natural.hpp"

namespace veltrum {

struct EcmLevel {
  unsigned digits;  // the factor size this level aims at
  uint64_t b1, b2;
  unsigned curves;
};

// The levels in ascending order; the last one repeats as long as needed.
const EcmLevel* EcmLevels(size_t* count);

// Runs `curves` curves with stage-1 bound b1 and stage-2 bound
// min(max(b1, b2), 10^10) (b2 <= b1: stage 1 alone), the curves numbered
// from `first_curve` (curve i has Suyama's sigma = 6 + i, so runs are
// reproducible), on budget.threads threads. True with a proper factor of
// the odd composite n (no factor below 2^16, not a perfect power); false
// when the curves or the budget ran out. `curves_run` (may be null)
// receives the number of curves done.
bool EcmFactor(const Natural& n, uint64_t b1, uint64_t b2, uint64_t first_curve, unsigned curves,
               const FactorBudget& budget, Natural* factor, unsigned* curves_run);

}  // namespace veltrum
