// Shared helpers of the native tests: a reproducible random source whose seed
// is printed, and the independent oracles (primesieve, primecount).
#pragma once
#include <cstdint>
#include <random>
#include <string>

namespace taravel::test {

// The seed of this run: TARAVEL_TEST_SEED when set, else a fresh one.
// Printed at start-up so that any failure can be replayed.
uint64_t TestSeed();

// A generator seeded from TestSeed() and the test's own name, so that each
// test draws the same numbers whatever runs before it.
std::mt19937_64 SeededRandom(const std::string& testName);

// Uniform in [lo, hi].
uint32_t Uniform(std::mt19937_64& rng, uint32_t lo, uint32_t hi);

// value in decimal with a comma between groups of three digits, built from
// std::to_string.
std::string Grouped(uint32_t value);

// Oracles.
uint64_t OraclePi(uint64_t x);                     // primecount
uint64_t OracleCount(uint64_t min, uint64_t max);  // primes in [min, max]
bool OracleIsPrime(uint64_t n);                    // primesieve

}  // namespace taravel::test

// Adds the seed to every failure message of the enclosing scope.
#define TARAVEL_TRACE_SEED() \
  SCOPED_TRACE("TARAVEL_TEST_SEED=" + std::to_string(::taravel::test::TestSeed()))
