// A round of tries of the uniform safe-prime draw (random_safe_prime.hpp).
// Each try is a fresh q of bits - 1 bits and the sieve of q and 2q + 1 at
// once; a round draws tries until a batch of them survive the sieve (eight
// where the base-2 tests run in the eight lanes of IFMA, else one), tests
// the batch's p = 2q + 1 to base 2 together, then the rest of the tests on
// the survivors in the order they were drawn, and accepts the first that
// passes. The tries are independent and identically distributed and a round
// accepts the first accepted try of its sequence, so the first accepted
// try over the rounds in any order of rounds fixed in advance is the first
// accepted try of one long sequence: a uniformly random safe prime. The
// one-thread draw and the draw on several threads both rest on that.
//
// Randomness comes from the OS source 4 KiB at a time (one system call per
// several tries). Each uniform choice below a bound is exact: a draw that
// would favour low values is rejected and drawn again.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "veltrum/natural.hpp"

namespace veltrum {

class SafePrimeDraw {
 public:
  enum class Outcome { Rejected, Accepted, Failed };

  // kMinSafePrimeBits <= bits <= kMaxSafePrimeBits. The sieve's bound is
  // bits^2 / 64 (64 to 2^20) unless trialBound (for benchmarks) says else.
  explicit SafePrimeDraw(size_t bits, uint32_t trialBound = 0);

  // Draws one round; Accepted with prime = 2q + 1 for the first of its q for
  // which q and 2q + 1 are both prime, Failed when the random source fails.
  Outcome Try(Natural& prime);

  // The tries (values of q drawn) so far.
  uint64_t Tries() const { return tries_; }

 private:
  bool DrawHalf(Natural& q, bool& inRange);
  bool DrawWheelResidue(uint64_t& residue);
  bool NextWord(uint32_t& word);
  // `bits` uniform bits (value < 2^bits).
  bool RandomBits(size_t bits, Natural& value);
  bool UniformBelow(uint32_t n, uint32_t& value);
  bool UniformBelow(const Natural& n, Natural& value);
  bool IsSafePair(const Natural& q, const Natural& p) const;
  bool PassesAllButBase2(const Natural& q, const Natural& p) const;

  size_t bits_;
  uint32_t bound_;  // trial division of q and 2q + 1 up to here
  bool wheel_;
  Natural firstBlock_;  // wheel: q = (firstBlock_ + k) W + c with k < blockCount_
  Natural blockCount_;
  std::vector<uint32_t> words_;
  size_t used_;
  size_t batch_;  // sieve survivors per round
  uint64_t tries_ = 0;
  std::vector<Natural> halves_, primes_;  // a round's q and 2q + 1
};

}  // namespace veltrum
