// A round of tries of the safe-prime draw: q by rejection sampling (with a
// wheel of the primes to 47 above 128 bits), the pair sieve, the tests of
// a batch of survivors.
#include "safe_prime_draw.h"

#include <algorithm>
#include <array>

#include "os_random.h"
#include "prime_groups.h"
#include "strong_base2_batch.h"
#include "strong_probable_prime.h"
#include "veltrum/montgomery.hpp"
#include "veltrum/primality.hpp"
#include "veltrum/random_safe_prime.hpp"

namespace veltrum {

namespace {

// The wheel W = 47# = 2 * 3 * ... * 47, as two factors below 2^32 for
// MulSmallAdd. A q > 47 of a safe prime is odd and, for each odd r | W,
// neither q = 0 nor 2q + 1 = 0 mod r, i.e. q mod r is not 0 or (r - 1) / 2.
constexpr uint32_t kWheelLow = 2u * 3 * 5 * 7 * 11 * 13 * 17 * 19 * 23;  // 223092870
constexpr uint32_t kWheelHigh = 29u * 31 * 37 * 41 * 43 * 47;            // 2756205443
constexpr uint64_t kWheel = static_cast<uint64_t>(kWheelLow) * kWheelHigh;
static_assert(kWheel < (1ULL << 60), "residue arithmetic below stays within 64 bits");
constexpr size_t kMinWheelBits = 128;  // q far above W, so the end blocks hardly matter

struct WheelPrime {
  uint32_t r;
  uint32_t inverse;  // of the product of the moduli before r (2, 3, ...), mod r
  std::vector<uint32_t> allowed;
};

uint32_t InverseMod(uint64_t a, uint32_t r) {
  for (uint32_t x = 1; x < r; ++x)
    if (a % r * x % r == 1) return x;
  return 0;
}

const std::vector<WheelPrime>& WheelPrimes() {
  static const std::vector<WheelPrime> primes = [] {
    std::vector<WheelPrime> list;
    uint64_t before = 2;
    for (uint32_t r : {3u, 5u, 7u, 11u, 13u, 17u, 19u, 23u, 29u, 31u, 37u, 41u, 43u, 47u}) {
      WheelPrime prime{r, InverseMod(before, r), {}};
      for (uint32_t a = 1; a < r; ++a)
        if (a != (r - 1) / 2) prime.allowed.push_back(a);
      list.push_back(prime);
      before *= r;
    }
    return list;
  }();
  return primes;
}

uint32_t TrialBound(size_t bits) {
  return static_cast<uint32_t>(
      std::clamp<uint64_t>(static_cast<uint64_t>(bits) * bits / 64, 64, 1u << 20));
}

constexpr size_t kRandomWords = 1024;  // 4 KiB per call to the OS source

}  // namespace

SafePrimeDraw::SafePrimeDraw(size_t bits, uint32_t trialBound)
    : bits_(bits),
      bound_(trialBound != 0 ? trialBound : TrialBound(bits)),
      wheel_(bits >= kMinWheelBits),
      words_(kRandomWords),
      used_(kRandomWords),
      batch_(bits > 64 ? StrongBase2BatchSize(bits) : 1) {
  if (!wheel_) return;
  // Blocks k with [k W, (k + 1) W) meeting [2^(bits-2), 2^(bits-1)).
  Natural low(bits / kLimbBits + 1, 0), high = low;
  low[(bits - 2) / kLimbBits] = static_cast<Limb>(1) << ((bits - 2) % kLimbBits);
  high[(bits - 1) / kLimbBits] = static_cast<Limb>(1) << ((bits - 1) % kLimbBits);
  Normalize(low);
  Normalize(high);
  SubSmall(high, 1);
  for (Natural* n : {&low, &high}) {
    DivSmall(*n, kWheelLow);
    DivSmall(*n, kWheelHigh);
  }
  firstBlock_ = low;
  blockCount_ = Sub(high, low);
  AddSmall(blockCount_, 1);
}

SafePrimeDraw::Outcome SafePrimeDraw::Try(Natural& prime) {
  halves_.clear();
  primes_.clear();
  while (halves_.size() < batch_) {
    Natural q;
    bool inRange = true;
    if (!DrawHalf(q, inRange)) return Outcome::Failed;
    ++tries_;
    if (!inRange || HasSmallFactorInSafePair(q, bound_)) continue;
    Natural p = q;
    MulSmallAdd(p, 2, 1);
    halves_.push_back(std::move(q));
    primes_.push_back(std::move(p));
  }
  std::array<bool, kMaxStrongBase2Batch> base2{};
  if (bits_ > 64) StrongBase2Batch(primes_.data(), batch_, base2.data());
  for (size_t i = 0; i < batch_; ++i) {
    const bool safe = bits_ > 64 ? base2[i] && PassesAllButBase2(halves_[i], primes_[i])
                                 : IsSafePair(halves_[i], primes_[i]);
    if (safe) {
      prime = std::move(primes_[i]);
      return Outcome::Accepted;
    }
  }
  return Outcome::Rejected;
}

// Uniform over the candidates: below the wheel every number of bits - 1 bits
// (odd from 4 bits on, as q = 2 gives only 5); with it every (block, residue)
// pair is equally likely and names a distinct q, and the q outside the size
// (in the two end blocks) are rejected.
bool SafePrimeDraw::DrawHalf(Natural& q, bool& inRange) {
  const size_t qBits = bits_ - 1;
  if (!wheel_) {
    if (!RandomBits(qBits, q)) return false;
    q.resize((qBits + kLimbBits - 1) / kLimbBits, 0);
    q.back() |= static_cast<Limb>(1) << ((qBits - 1) % kLimbBits);
    if (qBits > 2) q[0] |= 1;
    return true;
  }
  uint64_t residue;
  Natural block;
  if (!UniformBelow(blockCount_, block) || !DrawWheelResidue(residue)) return false;
  q = Add(block, firstBlock_);
  MulSmallAdd(q, kWheelLow, 0);
  MulSmallAdd(q, kWheelHigh, 0);
  q = Add(q, FromU64(residue));
  inRange = BitLength(q) == qBits;
  return true;
}

// An allowed residue mod W, each equally likely: one allowed residue per
// prime, combined by the Chinese remainder theorem in mixed radix (c grows
// by a multiple of the moduli before r, which changes only c mod r).
bool SafePrimeDraw::DrawWheelResidue(uint64_t& residue) {
  uint64_t c = 1, modulus = 2;
  for (const WheelPrime& prime : WheelPrimes()) {
    uint32_t index;
    if (!UniformBelow(static_cast<uint32_t>(prime.allowed.size()), index)) return false;
    const uint32_t r = prime.r;
    const uint32_t step = (prime.allowed[index] + r - static_cast<uint32_t>(c % r)) % r;
    c += modulus * (static_cast<uint64_t>(step) * prime.inverse % r);
    modulus *= r;
  }
  residue = c;
  return true;
}

bool SafePrimeDraw::NextWord(uint32_t& word) {
  if (used_ == words_.size()) {
    if (!OsRandomBytes(words_.data(), words_.size() * sizeof(uint32_t))) return false;
    used_ = 0;
  }
  word = words_[used_++];
  return true;
}

bool SafePrimeDraw::UniformBelow(uint32_t n, uint32_t& value) {
  const uint64_t limit = (1ULL << 32) - (1ULL << 32) % n;  // a multiple of n
  uint32_t word;
  do {
    if (!NextWord(word)) return false;
  } while (word >= limit);
  value = word % n;
  return true;
}

bool SafePrimeDraw::RandomBits(size_t bits, Natural& value) {
  value.assign((bits + kLimbBits - 1) / kLimbBits, 0);
  for (Limb& limb : value) {
    for (int shift = 0; shift < kLimbBits; shift += 32) {
      uint32_t word;
      if (!NextWord(word)) return false;
      limb |= static_cast<Limb>(word) << (shift % kLimbBits);
    }
  }
  if (bits % kLimbBits != 0) value.back() &= (static_cast<Limb>(1) << (bits % kLimbBits)) - 1;
  Normalize(value);
  return true;
}

bool SafePrimeDraw::UniformBelow(const Natural& n, Natural& value) {
  do {
    if (!RandomBits(BitLength(n), value)) return false;
  } while (Compare(value, n) >= 0);
  return true;
}

// Exact up to 64 bits (trial division, then BPSW, which has no pseudoprime
// there).
bool SafePrimeDraw::IsSafePair(const Natural& q, const Natural& p) const {
  return IsPrime(q) && IsPrime(p);
}

// Above 64 bits, after the strong base-2 test of p (which rejects nearly
// every survivor of the sieve, at the cost of one square per bit, and runs
// on a batch at once): q's test (trial division to 2^16 and BPSW), then the
// rest of p's (the same trial division, which BPSW expects, and the Lucas
// half).
bool SafePrimeDraw::PassesAllButBase2(const Natural& q, const Natural& p) const {
  return IsPrime(q) && !HasSmallFactor(p, 1u << 16) && IsStrongLucasProbablePrime(Montgomery(p), p);
}

}  // namespace veltrum
