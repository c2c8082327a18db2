// Sieving a window of candidates from per-prime residues.
#include "veltrum/candidate_window.hpp"

#include <algorithm>

#include "prime_groups.h"
#include "small_primes.h"

namespace veltrum {

namespace {

// The bit length rounded up to a multiple of 64, at least 1024: 1536 bits give 1536, 200 bits give
// 1024.
uint32_t WindowSize(size_t bits) {
  return static_cast<uint32_t>(std::max<size_t>(1024, (bits + 63) / 64 * 64));
}

}  // namespace

// The square of the bit length over 4, kept between 1024 and kSmallPrimeLimit: 100 bits give 2500,
// 40 bits give 1024.
uint32_t SieveBound(size_t bits) {
  uint64_t bound = static_cast<uint64_t>(bits) * bits / 4;
  return static_cast<uint32_t>(std::clamp<uint64_t>(bound, 1u << 10, kSmallPrimeLimit));
}

CandidateWindow::CandidateWindow(const Natural& start, int step)
    : start_(start), step_(step), size_(WindowSize(BitLength(start))) {
  const uint32_t bound = SieveBound(BitLength(start));
  residues_ = SmallPrimeResidues(start, bound);
  const std::vector<uint32_t>& primes = OddPrimesUpTo(bound);
  // Only as many primes as there are residues are kept, so primes_[k] and residues_[k] stay
  // paired.
  primes_.assign(primes.begin(), primes.begin() + residues_.size());
}

// Marks i where start + 2 i step = 0 mod p: 2 i step = -r, so
// i = -step r / 2 mod p, with 1/2 = (p + 1) / 2.
std::vector<uint32_t> CandidateWindow::Survivors() const {
  std::vector<uint8_t> composite(size_, 0);
  for (size_t k = 0; k < primes_.size(); ++k) {
    uint32_t p = primes_[k], r = residues_[k];
    // For p = 7, r = 3 and an upward step, target is 4 and i = 4 * 4 mod 7 = 2, and start + 4 is 3
    // + 4 = 0 mod 7.
    uint32_t target = step_ > 0 ? (r == 0 ? 0 : p - r) : r;
    uint32_t i = static_cast<uint32_t>(static_cast<uint64_t>(target) * ((p + 1) / 2) % p);
    for (; i < size_; i += p)
      composite[i] = 1;
  }
  std::vector<uint32_t> survivors;
  for (uint32_t i = 0; i < size_; ++i)
    if (!composite[i]) survivors.push_back(i);
  return survivors;
}

Natural CandidateWindow::Candidate(uint32_t i) const {
  Natural x = start_;
  if (step_ > 0) {
    // Candidates are 2i apart from start, so all share its parity.
    AddSmall(x, 2 * i);
  } else {
    SubSmall(x, 2 * i);
  }
  return x;
}

void CandidateWindow::Advance() {
  // The window moves by 2 size_ in the step's direction, and each residue shifts by 2 size_ mod p
  // rather than being recomputed: for p = 7 and size_ 1024, the shift is 4, so an upward r = 3
  // becomes 0.
  start_ = Candidate(size_);
  for (size_t k = 0; k < primes_.size(); ++k) {
    uint32_t p = primes_[k];
    uint32_t shift = static_cast<uint32_t>(2ULL * size_ % p);
    uint32_t r = residues_[k];
    residues_[k] = step_ > 0 ? static_cast<uint32_t>((static_cast<uint64_t>(r) + shift) % p)
                             : (r >= shift ? r - shift : r + p - shift);
  }
}

}  // namespace veltrum
