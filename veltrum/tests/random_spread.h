// Whether random primes look uniform over all primes of their size, for
// every way the library draws them (random_spread.cpp gives the checks and
// their bounds).
#pragma once
#include <gmpxx.h>

#include <functional>

namespace veltrum::test {

// Draws `count` primes of `bits` bits (bits >= 64) with draw(bits), and
// checks them; the mean gap below them over the mean ln p must lie between
// low_ratio and high_ratio.
void CheckRandomPrimeSpread(unsigned bits, int count, double low_ratio, double high_ratio,
                            const std::function<mpz_class(unsigned bits)>& draw);

}  // namespace veltrum::test
