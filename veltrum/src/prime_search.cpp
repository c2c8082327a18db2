// Windowed sieve of the candidate interval, then Baillie-PSW per survivor.
#include "prime_search.h"

#include <algorithm>

#include "primality.h"
#include "prime_groups.h"
#include "small_primes.h"

namespace veltrum {

namespace {

constexpr uint32_t kLargestPrimeBelow2To32 = 4294967291u;

uint32_t NextPrime32(uint32_t n) {  // n < kLargestPrimeBelow2To32
  if (n < 2) return 2;
  uint32_t c = n + 1;
  while (!IsPrime32(c))
    ++c;
  return c;
}

uint32_t PreviousPrime32(uint64_t n) {  // 3 <= n <= 2^32
  uint64_t c = n - 1;
  while (!IsPrime32(static_cast<uint32_t>(c)))
    --c;
  return static_cast<uint32_t>(c);
}

// Odd candidates start + 2 i * step (step = +1 upward, -1 downward), i < the
// window length; start odd and above 2^32 - 2^16 so that no candidate equals
// a sieving prime (all below 2^22).
class CandidateWindow {
 public:
  CandidateWindow(const Natural& start, int step)
      : start_(start), step_(step), size_(WindowSize(BitLength(start))) {
    uint32_t bound = SieveBound(BitLength(start));
    residues_ = SmallPrimeResidues(start, bound);
    primes_.assign(OddSmallPrimes().begin(), OddSmallPrimes().begin() + residues_.size());
    composite_.resize(size_);
  }

  // The first candidate of the window (and of the following windows) that
  // passes BPSW.
  Natural FindPrime() {
    for (;;) {
      Sieve();
      Natural candidate = start_;
      uint32_t offset = 0;  // distance of `candidate` from start_
      for (uint32_t i = 0; i < size_; ++i) {
        if (composite_[i]) continue;
        Move(candidate, 2 * i - offset);
        offset = 2 * i;
        if (IsBailliePswPrime(candidate)) return candidate;
      }
      Advance();
    }
  }

 private:
  static uint32_t WindowSize(size_t bits) {
    return static_cast<uint32_t>(std::max<size_t>(1024, (bits + 63) / 64 * 64));
  }

  void Move(Natural& x, uint32_t by) const {
    if (step_ > 0) {
      AddSmall(x, by);
    } else {
      SubSmall(x, by);
    }
  }

  // Marks i where start + 2 i step = 0 mod p: 2 i step = -r, so
  // i = -step r / 2 mod p, with 1/2 = (p + 1) / 2.
  void Sieve() {
    std::fill(composite_.begin(), composite_.end(), 0);
    for (size_t k = 0; k < primes_.size(); ++k) {
      uint32_t p = primes_[k], r = residues_[k];
      uint32_t target = step_ > 0 ? (r == 0 ? 0 : p - r) : r;
      uint32_t i = static_cast<uint32_t>(static_cast<uint64_t>(target) * ((p + 1) / 2) % p);
      for (; i < size_; i += p)
        composite_[i] = 1;
    }
  }

  void Advance() {
    Move(start_, 2 * size_);
    for (size_t k = 0; k < primes_.size(); ++k) {
      uint32_t p = primes_[k];
      uint32_t shift = static_cast<uint32_t>(2ULL * size_ % p);
      uint32_t r = residues_[k];
      residues_[k] = step_ > 0 ? static_cast<uint32_t>((static_cast<uint64_t>(r) + shift) % p)
                               : (r >= shift ? r - shift : r + p - shift);
    }
  }

  Natural start_;
  int step_;
  uint32_t size_;
  std::vector<uint32_t> primes_;
  std::vector<uint32_t> residues_;
  std::vector<uint8_t> composite_;
};

}  // namespace

uint32_t SieveBound(size_t bits) {
  uint64_t bound = static_cast<uint64_t>(bits) * bits / 4;
  return static_cast<uint32_t>(std::clamp<uint64_t>(bound, 1u << 10, kSmallPrimeLimit));
}

Natural NextPrime(const Natural& n) {
  if (BitLength(n) <= 32 && ToU64(n) < kLargestPrimeBelow2To32) {
    return FromU64(NextPrime32(static_cast<uint32_t>(ToU64(n))));
  }
  Natural start = n;
  AddSmall(start, IsOdd(n) ? 2 : 1);
  return CandidateWindow(start, +1).FindPrime();
}

bool PreviousPrime(const Natural& n, Natural& prime) {
  if (BitLength(n) <= 33 && ToU64(n) <= (1ULL << 32)) {
    if (ToU64(n) <= 2) return false;
    prime = FromU64(PreviousPrime32(ToU64(n)));
    return true;
  }
  Natural start = n;
  SubSmall(start, IsOdd(n) ? 2 : 1);
  prime = CandidateWindow(start, -1).FindPrime();
  return true;
}

}  // namespace veltrum
