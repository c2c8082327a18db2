// Block sieve with buckets for the large primes of the quadratic sieve.
#include "siqs_sieve.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace veltrum {

namespace {

// The block size is 2^15 bytes, so a position's low 15 bits are its offset within the block and
// the bits above are the block number.
constexpr uint32_t kOffsetBits = 15;
static_assert(kSiqsBlockBytes == 1u << kOffsetBits, "a bucket entry holds a block offset");
// Bucket entries hold the prime's index in the remaining 17 bits.
constexpr uint32_t kMaxFactorBase = 1u << (32 - kOffsetBits);
// The logarithms are scaled so that the largest |Q| is this many units: the
// byte that starts at 128 - threshold cannot wrap past 255.
constexpr double kLargestLogUnits = 100;
// This is the top bit of each of eight bytes. A word read from the sieve with none of them set
// holds no candidate and is skipped whole.
constexpr uint64_t kTopBits = 0x8080808080808080ull;

}  // namespace

SiqsSieve::SiqsSieve(const SiqsFactorBase& base, uint32_t blocks_per_side, double threshold_bits,
                     double largest_log2)
    : base_(base),
      logs_(base.Size()),
      sieve_(size_t{2} * blocks_per_side * kSiqsBlockBytes),
      next1_(base.Size()),
      next2_(base.Size()),
      bucket_sizes_(2 * blocks_per_side, 0) {
  // Logs are bits times scale, and scale stays 1 unless the largest |Q| exceeds 100 bits. For
  // example, largest_log2 = 200 gives scale 0.5, so a prime near 2^20 adds 10 units.
  double scale = std::min(1.0, kLargestLogUnits / largest_log2);
  for (uint32_t i = 0; i < base.Size(); ++i)
    logs_[i] = static_cast<uint8_t>(std::lround(std::log2(base.Prime(i)) * scale));
  // Clamping to [1, 127] keeps the start value between 1 and 127, so no byte begins with its top
  // bit set.
  long threshold = std::clamp<long>(std::lround(threshold_bits * scale), 1, 127);
  start_value_ = static_cast<uint8_t>(128 - threshold);
  const std::vector<uint32_t>& primes = base.Primes();
  // Primes from the first one at least the block size go through buckets. The cap keeps bucket
  // indices within the 17 bits an entry holds, and FillBuckets stops at the same bound.
  first_bucket_ = static_cast<uint32_t>(
      std::lower_bound(primes.begin(), primes.end(), kSiqsBlockBytes) - primes.begin());
  first_bucket_ = std::min(first_bucket_, kMaxFactorBase);
  const uint32_t bucket_primes = std::min(base.Size(), kMaxFactorBase) - first_bucket_;
  // There are two slots per bucket prime per block, one for each root. A root of p above the block
  // size hits a block at most once.
  bucket_capacity_ = size_t{2} * bucket_primes;
  buckets_.resize(bucket_capacity_ * bucket_sizes_.size());
}

// Medium primes restart at the roots as absolute positions, and SieveMediumPrimes carries them
// over, so blocks must be sieved in ascending order. All bucket hits are stored before the first
// block.
const std::vector<uint32_t>& SiqsSieve::Run(const SiqsPolynomial& poly) {
  for (uint32_t i = 0; i < first_bucket_; ++i) {
    next1_[i] = poly.Root1(i);
    next2_[i] = poly.Root2(i);
  }
  FillBuckets(poly);
  candidates_.clear();
  for (uint32_t block = 0; block < bucket_sizes_.size(); ++block) {
    std::memset(&sieve_[size_t{block} * kSiqsBlockBytes], start_value_, kSiqsBlockBytes);
    SieveMediumPrimes(poly, block);
    SieveBucket(block);
    CollectCandidates(block);
  }
  return candidates_;
}

// For index 5000 and position 70000, the block is 70000 >> 15 = 2 and the entry is 5000 << 15 |
// 4464, since 70000 - 2 * 32768 = 4464.
void SiqsSieve::FillBuckets(const SiqsPolynomial& poly) {
  std::fill(bucket_sizes_.begin(), bucket_sizes_.end(), 0);
  uint32_t* const buckets = buckets_.data();
  uint32_t* const sizes = bucket_sizes_.data();
  const uint32_t* const primes = base_.Primes().data();
  const size_t capacity = bucket_capacity_;
  const uint32_t length = Length(), end = std::min(base_.Size(), kMaxFactorBase);
  for (uint32_t i = first_bucket_; i < end; ++i) {
    if (!poly.Sieved(i)) continue;
    const uint32_t p = primes[i], tag = i << kOffsetBits;
    for (uint32_t pos = poly.Root1(i); pos < length; pos += p) {
      const uint32_t block = pos >> kOffsetBits;
      buckets[block * capacity + sizes[block]++] = tag | (pos & (kSiqsBlockBytes - 1));
    }
    for (uint32_t pos = poly.Root2(i); pos < length; pos += p) {
      const uint32_t block = pos >> kOffsetBits;
      buckets[block * capacity + sizes[block]++] = tag | (pos & (kSiqsBlockBytes - 1));
    }
  }
}

void SiqsSieve::SieveMediumPrimes(const SiqsPolynomial& poly, uint32_t block) {
  // Every array in a local pointer: the byte stores into the sieve may alias
  // anything, so members would be reloaded after each of them.
  uint8_t* const sieve = sieve_.data();
  const uint32_t* const primes = base_.Primes().data();
  const uint8_t* const logs = logs_.data();
  uint32_t* const next1 = next1_.data();
  uint32_t* const next2 = next2_.data();
  const uint32_t end = (block + 1) * kSiqsBlockBytes, count = first_bucket_;
  for (uint32_t i = 0; i < count; ++i) {
    if (!poly.Sieved(i)) continue;
    const uint32_t p = primes[i];
    const uint8_t log = logs[i];
    // Both roots in step while both stay inside the block.
    uint32_t high = std::max(next1[i], next2[i]);
    // The lower root trails the higher by gap < p, so it is inside the block whenever the higher
    // one is. For example, with p = 7, roots 3 and 5, and a block ending at 8, positions 3 and 5
    // get log p, then high becomes 12 and low 10.
    const uint32_t gap = high - std::min(next1[i], next2[i]);
    while (high < end) {
      sieve[high - gap] += log;
      sieve[high] += log;
      high += p;
    }
    // After the loop, the lower root may still fall inside the block once. The two next positions
    // may then swap roles, which does no harm because both roots are stepped the same way.
    uint32_t low = high - gap;
    if (low < end) {
      sieve[low] += log;
      low += p;
    }
    next1[i] = low;
    next2[i] = high;
  }
}

void SiqsSieve::SieveBucket(uint32_t block) {
  uint8_t* const sieve = &sieve_[size_t{block} * kSiqsBlockBytes];
  const uint8_t* const logs = logs_.data();
  const uint32_t* const bucket = buckets_.data() + block * bucket_capacity_;
  for (uint32_t k = 0, size = bucket_sizes_[block]; k < size; ++k) {
    const uint32_t entry = bucket[k];
    sieve[entry & (kSiqsBlockBytes - 1)] += logs[entry >> kOffsetBits];
  }
}

void SiqsSieve::CollectCandidates(uint32_t block) {
  uint32_t start = block * kSiqsBlockBytes;
  const uint8_t* sieve = &sieve_[start];
  for (uint32_t offset = 0; offset < kSiqsBlockBytes; offset += 8) {
    uint64_t word;
    // memcpy loads eight bytes at any alignment.
    std::memcpy(&word, sieve + offset, 8);
    if ((word & kTopBits) == 0) continue;
    for (uint32_t j = 0; j < 8; ++j) {
      if (sieve[offset + j] & 0x80) candidates_.push_back(start + offset + j);
    }
  }
}

void SiqsSieve::LargePrimesAt(uint32_t pos, std::vector<uint32_t>* indices) const {
  const uint32_t offset = pos & (kSiqsBlockBytes - 1), block = pos >> kOffsetBits;
  const uint32_t* const bucket = buckets_.data() + block * bucket_capacity_;
  for (uint32_t k = 0, size = bucket_sizes_[block]; k < size; ++k) {
    // This reads the bucket as the last Run left it, so the result is valid only until the next
    // Run.
    if ((bucket[k] & (kSiqsBlockBytes - 1)) == offset) indices->push_back(bucket[k] >> kOffsetBits);
  }
}

}  // namespace veltrum
