// The main of the native engine tests and their shared helpers: the seeded
// random source (TARAVEL_TEST_SEED replays a run) and the oracles primecount
// and primesieve.
#include <gtest/gtest.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <primecount.hpp>
#include <primesieve.hpp>

#include "engine/engine_tables.h"
#include "tests/test_support.h"

namespace taravel::test {

uint64_t TestSeed() {
  // The static lambda runs once, so every caller sees the same seed for the whole run. Text that
  // is not a decimal number parses as 0.
  static const uint64_t seed = [] {
    if (const char* text = std::getenv("TARAVEL_TEST_SEED"))
      return static_cast<uint64_t>(std::strtoull(text, nullptr, 10));
    // Two 32-bit draws from std::random_device fill the high and low halves of the 64-bit seed.
    return static_cast<uint64_t>(std::random_device{}()) << 32 | std::random_device{}();
  }();
  return seed;
}

std::mt19937_64 SeededRandom(const std::string& testName) {
  // The seed_seq mixes the run seed with the hash of the test name. Each test's stream therefore
  // depends only on those two, not on which tests ran before it.
  std::seed_seq seq{TestSeed(), static_cast<uint64_t>(std::hash<std::string>{}(testName))};
  return std::mt19937_64(seq);
}

uint32_t Uniform(std::mt19937_64& rng, uint32_t lo, uint32_t hi) {
  return std::uniform_int_distribution<uint32_t>(lo, hi)(rng);
}

std::string Grouped(uint32_t value) {
  const std::string digits = std::to_string(value);
  std::string grouped;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes before digit i when the number of digits left is a multiple of three. For
    // 1234567 (seven digits) this happens at i=1 and i=4, giving "1,234,567".
    if (i != 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return grouped;
}

uint64_t OraclePi(uint64_t x) {
  return static_cast<uint64_t>(primecount::pi(static_cast<int64_t>(x)));
}

uint64_t OracleCount(uint64_t min, uint64_t max) {
  if (max < min) return 0;
  // Ranges narrower than 50,000,000 are counted by sieving directly. Wider ones use primecount's
  // pi at both ends.
  if (max - min < 50000000) return primesieve::count_primes(min, max);
  // The min == 0 case avoids min - 1 wrapping around.
  return OraclePi(max) - (min == 0 ? 0 : OraclePi(min - 1));
}

bool OracleIsPrime(uint64_t n) {
  // A single-number interval holds one prime exactly when n is prime.
  return primesieve::count_primes(n, n) == 1;
}

std::string ReferenceListing(const std::vector<uint64_t>& primes, bool lineBreaks) {
  static constexpr int perLine[11] = {0, 25, 25, 20, 16, 13, 11, 10, 9, 8, 7};
  std::string text;
  int group = 0, onLine = 0;
  for (uint64_t p : primes) {
    char digits[16];
    const auto length = static_cast<int>(std::to_chars(digits, digits + 16, p).ptr - digits);
    if (!text.empty()) {
      if (length != group) {
        text += group == 1 ? " " : "\n\n";
        onLine = 0;
      } else {
        text += lineBreaks && onLine == perLine[group] ? '\n' : ' ';
        if (onLine == perLine[group]) onLine = 0;
      }
    }
    group = length;
    text.append(digits, length);
    ++onLine;
  }
  return text;
}

}  // namespace taravel::test

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // The seed is printed before any test runs, so a failing run can be replayed with
  // TARAVEL_TEST_SEED.
  std::printf("TARAVEL_TEST_SEED=%llu\n",
              static_cast<unsigned long long>(taravel::test::TestSeed()));
  // primecount is limited to a single thread.
  primecount::set_num_threads(1);
  // The engine tables are built once, before any test runs.
  taravel::InitPrimeTables();
  return RUN_ALL_TESTS();
}
