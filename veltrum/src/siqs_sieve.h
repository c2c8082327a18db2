// The sieve of the quadratic sieve over x in [-M, M): for each sieved prime
// p of the factor base and each root r of Q(x) = 0 mod p, log p (in byte
// units) is added at every position x + M = r mod p, block by block of
// kSiqsBlockBytes so that the block stays in the level-1 cache. Primes
// below the block size step through each block; larger primes are first
// sorted into per-block buckets of (position, prime) entries (Wambach and
// Wettig's bucket sieve, 1995), so each block touches only their hits. The
// smallest primes are not sieved at all (the small prime variation,
// Pomerance 1985): the threshold leaves room for them. Every byte starts at
// 128 - threshold, so a position is a candidate when its top bit is set,
// tested eight bytes at a time.
// Cost per polynomial: sum over sieved p of 2 (2M / p + 1) byte additions,
// plus 2M / 8 word tests; memory 2M bytes plus, per block, 4 bytes for each
// root of a bucket-sieved prime (a root of p >= the block size hits a block
// at most once, so the buckets are fixed arrays filled without checks).
#pragma once
#include <cstdint>
#include <vector>

#include "siqs_factor_base.h"
#include "siqs_parameters.h"
#include "siqs_polynomial.h"

namespace veltrum {

class SiqsSieve {
 public:
  // threshold_bits: a position is reported when the logarithms (base 2) of
  // the sieved primes dividing Q there add up to at least this.
  SiqsSieve(const SiqsFactorBase& base, uint32_t blocks_per_side, double threshold_bits,
            double largest_log2);

  uint32_t Length() const { return static_cast<uint32_t>(sieve_.size()); }
  // Sieves the whole interval for poly's roots and returns the positions
  // x + M of the candidates, ascending.
  const std::vector<uint32_t>& Run(const SiqsPolynomial& poly);
  // Appends the indices of the bucket-sieved primes that hit position pos in
  // the last run.
  void LargePrimesAt(uint32_t pos, std::vector<uint32_t>* indices) const;
  // What the last run added at pos (mod 256), and the logarithm it adds for
  // prime i, for tests.
  uint8_t AddedAt(uint32_t pos) const { return static_cast<uint8_t>(sieve_[pos] - start_value_); }
  uint8_t LogOf(uint32_t i) const { return logs_[i]; }
  // The first index sieved through buckets.
  uint32_t FirstBucketPrime() const { return first_bucket_; }

 private:
  void FillBuckets(const SiqsPolynomial& poly);
  void SieveMediumPrimes(const SiqsPolynomial& poly, uint32_t block);
  void SieveBucket(uint32_t block);
  void CollectCandidates(uint32_t block);

  const SiqsFactorBase& base_;
  std::vector<uint8_t> logs_;
  uint8_t start_value_;
  uint32_t first_bucket_;
  std::vector<uint8_t> sieve_;
  std::vector<uint32_t> next1_, next2_;  // next positions of medium primes
  // Block b's bucket: (index << 15) | offset entries from b * capacity on,
  // bucket_sizes_[b] of them.
  std::vector<uint32_t> buckets_;
  std::vector<uint32_t> bucket_sizes_;
  size_t bucket_capacity_;
  std::vector<uint32_t> candidates_;
};

}  // namespace veltrum
