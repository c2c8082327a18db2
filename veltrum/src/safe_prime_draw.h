// One try of the uniform safe-prime draw (random_safe_prime.hpp): a fresh q
// of bits - 1 bits, the sieve of q and 2q + 1 at once, then the tests. The
// tries are independent and identically distributed, so the first accepted
// one in any order fixed in advance is a uniformly random safe prime; the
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

  // kMinSafePrimeBits <= bits <= kMaxSafePrimeBits.
  explicit SafePrimeDraw(size_t bits);

  // Draws one q; Accepted with prime = 2q + 1 when q and 2q + 1 are both
  // prime, Failed when the random source fails.
  Outcome Try(Natural& prime);

 private:
  bool DrawHalf(Natural& q, bool& inRange);
  bool DrawWheelResidue(uint64_t& residue);
  bool NextWord(uint32_t& word);
  // `bits` uniform bits (value < 2^bits).
  bool RandomBits(size_t bits, Natural& value);
  bool UniformBelow(uint32_t n, uint32_t& value);
  bool UniformBelow(const Natural& n, Natural& value);
  bool IsSafePair(const Natural& q, const Natural& p) const;

  size_t bits_;
  uint32_t bound_;  // trial division of q and 2q + 1 up to here
  bool wheel_;
  Natural firstBlock_;  // wheel: q = (firstBlock_ + k) W + c with k < blockCount_
  Natural blockCount_;
  std::vector<uint32_t> words_;
  size_t used_;
};

}  // namespace veltrum
