// Shared helpers of Veltrum's tests: the reproducible random source, GMP as
// the oracle, and owning wrappers of the library's handles.
#pragma once
#include <gmpxx.h>

#include <cstdint>
#include <random>
#include <string>

namespace veltrum::test {

// VELTRUM_TEST_SEED when set, else a fresh seed; printed at start-up and
// added to every failure by VELTRUM_TRACE_SEED.
uint64_t TestSeed();
// A generator seeded from TestSeed() and the test's own name.
std::mt19937_64 SeededRandom(const std::string& name);

// A uniformly random integer of exactly `bits` bits (top bit set).
mpz_class RandomBits(std::mt19937_64& rng, unsigned bits);
// A random integer of exactly `digits` decimal digits.
mpz_class RandomDigits(std::mt19937_64& rng, unsigned digits);

// The largest prime below n per GMP (n > 2), by stepping down.
mpz_class OraclePreviousPrime(const mpz_class& n);

}  // namespace veltrum::test

#define VELTRUM_TRACE_SEED() \
  SCOPED_TRACE("VELTRUM_TEST_SEED=" + std::to_string(::veltrum::test::TestSeed()))
