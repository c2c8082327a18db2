// The searches and the random draw on several threads (veltrum_parallel):
// the draw's spread with its tries on two and three threads, as the
// one-thread draw's; the search's answer with the threads' order forced, so
// that the least prime must win even when a later one is found first; and
// memory that a thread of the team cannot have, carried to the caller.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <new>
#include <string>
#include <thread>

#include "parallel_survivor_test.h"
#include "random_spread.h"
#include "test_support.h"
#include "veltrum/base_conversion.hpp"
#include "veltrum/decimal.hpp"
#include "veltrum/decimal_text.hpp"
#include "veltrum/parallel_prime_search.hpp"
#include "veltrum/prime_search.hpp"
#include "veltrum/random_prime.hpp"

namespace veltrum::test {
namespace {

mpz_class ToMpz(const Natural& n) {
  Decimal d;
  d.words = ToDecimalWords(n);
  return mpz_class(PlainText(d));
}

Natural FromMpz(const mpz_class& n) {
  Natural value;
  for (char c : n.get_str())
    MulSmallAdd(value, 10, static_cast<uint32_t>(c - '0'));
  return value;
}

// 2000 primes of 64 bits and 500 of 256, as the one-thread draw's test,
// with the tries on two and on three threads.
TEST(VeltrumParallel, RandomPrimesOnThreadsAreUniform) {
  for (unsigned threads : {2u, 3u}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    std::atomic<uint64_t> tested{0};
    auto draw = [threads, &tested](unsigned bits) {
      Natural prime;
      EXPECT_TRUE(RandomPrimeParallel(bits, prime, threads, &tested));
      return ToMpz(prime);
    };
    CheckRandomPrimeSpread(64, 2000, 0.8, 1.25, draw);
    CheckRandomPrimeSpread(256, 500, 0.7, 1.35, draw);
    // About b ln 2 / 2 tries a prime: 22 for 64 bits, 89 for 256.
    EXPECT_GT(tested.load(), 2000u * 10 + 500u * 40);
  }
  Natural none;
  EXPECT_FALSE(RandomPrimeParallel(1, none, 2));
  EXPECT_FALSE(RandomPrimeParallel(kMaxPrimeBits + 1, none, 2));
}

// The next prime above n is held back on its thread until the others have
// tested the later survivors, among them later primes: the answer is still
// the least prime, on every number of threads.
TEST(VeltrumParallel, SearchKeepsTheLeastPrimeWhateverTheOrder) {
  VELTRUM_TRACE_SEED();
  auto rng = SeededRandom("SearchKeepsTheLeastPrime");
  for (unsigned bits : {70u, 200u}) {
    const mpz_class n = RandomBits(rng, bits);
    mpz_class expected, following;
    mpz_nextprime(expected.get_mpz_t(), n.get_mpz_t());
    mpz_nextprime(following.get_mpz_t(), expected.get_mpz_t());
    const Natural held = FromMpz(expected);
    for (unsigned threads : {2u, 4u}) {
      SCOPED_TRACE(std::to_string(bits) + " bits, " + std::to_string(threads) + " threads");
      std::atomic<uint64_t> tested{0};
      std::atomic<bool> laterTested{false};
      const Natural later = FromMpz(following);
      auto holdBack = [&](const Natural& candidate) {
        if (Compare(candidate, later) == 0) laterTested = true;
        if (Compare(candidate, held) != 0) return;
        // Until a later prime has been tested elsewhere (at most 2 s).
        for (int i = 0; i < 400 && !laterTested; ++i)
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
      };
      const Natural found = NextPrime(FromMpz(n), ParallelSurvivorTest(threads, &tested, holdBack));
      EXPECT_EQ(ToMpz(found), expected);
      EXPECT_TRUE(laterTested.load()) << "the order was not forced";
      EXPECT_GE(tested.load(), 2u);
    }
  }
}

// Memory that a thread of the team cannot have ends the search with
// std::bad_alloc on the caller's thread, not with the process.
TEST(VeltrumParallel, MemoryShortOnAThreadReachesTheCaller) {
  const Natural start = FromMpz(mpz_class(1) << 300);
  std::atomic<int> calls{0};
  auto failSecond = [&](const Natural&) {
    if (calls.fetch_add(1) == 1) throw std::bad_alloc();
  };
  EXPECT_THROW(NextPrime(start, ParallelSurvivorTest(3, nullptr, failSecond)), std::bad_alloc);
}

}  // namespace
}  // namespace veltrum::test
