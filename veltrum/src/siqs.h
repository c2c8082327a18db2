// Factoring by the self-initializing quadratic sieve (SIQS), for composite
// numbers of about 30 to 100 digits. The stages, each in its own file:
// the factor base and Knuth-Schroeppel multiplier (siqs_factor_base.h),
// the polynomials A and B with Gray-code switching (siqs_polynomial.h), the
// block and bucket sieve (siqs_sieve.h), trial division of its candidates
// (siqs_trial_division.h), the relation store joining partials with one
// large prime (siqs_relations.h), the GF(2) linear algebra
// (siqs_linear_algebra.h) and the square root (siqs_square_root.h). The
// tuning by size is in siqs_parameters.h.
// Source: S. Contini, "Factoring integers with the self-initializing
// quadratic sieve", thesis, University of Georgia, 1997; R. D. Silverman,
// "The multiple polynomial quadratic sieve", Math. Comp. 48 (1987).
// Cost: L(n)^(1 + o(1)) with L(n) = exp(sqrt(ln n ln ln n)); in practice
// about 0.1 s at 40 digits and a minute at 70 digits on one core here.
// Memory: O(F) words per thread plus the relations (about 340 bytes for
// each relation and partial kept) and the sparse matrix of block Lanczos,
// O(F) words for F primes: 33 MB in all at 70 digits.
// Sieving runs on budget.threads threads, each with its own polynomials;
// they share only the relation store.
#pragma once
#include "veltrum/factor_budget.hpp"
#include "veltrum/natural.hpp"

namespace veltrum {

// A proper factor of n (odd composite, not a perfect power, no prime factor
// below 2^16, up to ~100 digits); false when the budget is exhausted (or it
// fails).
bool SiqsFactor(const Natural& n, const FactorBudget& budget, Natural* factor);

}  // namespace veltrum
