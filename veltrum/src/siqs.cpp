// The quadratic sieve's driver: parameters, sieving threads, linear algebra
// and square roots, repeated with more relations in the rare case that
// every subset gives a trivial factor.
#include "siqs.h"

#include <cmath>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "natural_arithmetic.h"
#include "siqs_factor_base.h"
#include "siqs_linear_algebra.h"
#include "siqs_parameters.h"
#include "siqs_polynomial.h"
#include "siqs_relations.h"
#include "siqs_sieve.h"
#include "siqs_square_root.h"
#include "siqs_trial_division.h"

namespace veltrum {

namespace {

// Primes below this are not sieved: they cost a pass of the whole interval
// each and add little; the threshold leaves room for their expected share.
constexpr uint32_t kFirstSievedPrime = 30;
// Relations wanted beyond the number of columns; each surplus relation
// gives a subset that splits n with probability at least 1/2.
constexpr size_t kSurplusRelations = 64;
// Relations a thread gathers before taking the store's lock.
constexpr size_t kRelationsPerFlush = 16;
// The polynomials are drawn from fixed seeds, so that a run can be repeated.
constexpr uint64_t kSeed = 1;

struct SieveSetup {
  SiqsParameters parameters;
  uint32_t half_interval;
  uint32_t first_sieved;
  double threshold_bits;
  double largest_log2;
  uint64_t large_prime_bound;
};

SieveSetup Setup(const SiqsFactorBase& base, const SiqsParameters& parameters) {
  SieveSetup setup;
  setup.parameters = parameters;
  setup.half_interval = parameters.blocks_per_side * kSiqsBlockBytes;
  setup.first_sieved = 0;
  double skipped_share = 0;
  for (uint32_t i = 0; i < base.Size() && base.Prime(i) < kFirstSievedPrime; ++i) {
    double p = base.Prime(i);
    skipped_share += (base.SqrtKn(i) == 0 ? 1 : 2) * std::log2(p) / (p - 1);
    setup.first_sieved = i + 1;
  }
  setup.large_prime_bound = uint64_t{parameters.large_prime_ratio} * base.Largest();
  setup.largest_log2 =
      std::log2(static_cast<double>(setup.half_interval)) + BitLength(base.Kn()) / 2.0;
  setup.threshold_bits = setup.largest_log2 -
                         std::log2(static_cast<double>(setup.large_prime_bound)) - skipped_share -
                         parameters.threshold_slack;
  return setup;
}

class SieveRun {
 public:
  SieveRun(const SiqsFactorBase& base, const SieveSetup& setup, const FactorBudget& budget,
           size_t wanted)
      : base_(base), setup_(setup), budget_(budget), wanted_(wanted) {}

  SiqsRelationStore& Store() { return store_; }
  bool Stopped() const { return budget_.Exhausted(); }
  // Sieves on the threads until the store holds wanted complete relations;
  // false when stopped first.
  bool Gather(size_t wanted, uint64_t seed) {
    wanted_ = wanted;
    enough_ = store_.Complete().size() >= wanted_;
    unsigned threads = budget_.threads == 0 ? 1 : budget_.threads;
    std::vector<std::thread> workers;
    for (unsigned t = 1; t < threads; ++t)
      workers.emplace_back([this, seed, t] { Sieve(seed * 1000003 + t); });
    Sieve(seed * 1000003);
    for (std::thread& worker : workers)
      worker.join();
    return enough_;
  }

 private:
  void Sieve(uint64_t seed) {
    SiqsPolynomial poly(base_, setup_.half_interval, setup_.first_sieved, seed);
    SiqsSieve sieve(base_, setup_.parameters.blocks_per_side, setup_.threshold_bits,
                    setup_.largest_log2);
    SiqsTrialDivision division(base_, setup_.large_prime_bound);
    std::vector<SiqsRelation> found;
    SiqsRelation relation;
    while (!enough_.load(std::memory_order_relaxed)) {
      poly.NewA();
      for (uint32_t b = 0; b < poly.BCount() && !enough_.load(std::memory_order_relaxed); ++b) {
        if (Stopped()) return;
        if (b > 0) poly.NextB(b);
        for (uint32_t pos : sieve.Run(poly)) {
          if (division.Divide(poly, sieve, pos, &relation)) found.push_back(relation);
        }
        if (found.size() >= kRelationsPerFlush) Flush(found);
      }
      Flush(found);
    }
  }

  void Flush(std::vector<SiqsRelation>& found) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (SiqsRelation& relation : found)
      store_.Add(std::move(relation));
    found.clear();
    if (store_.Complete().size() >= wanted_) enough_ = true;
  }

  const SiqsFactorBase& base_;
  const SieveSetup& setup_;
  const FactorBudget& budget_;
  size_t wanted_;
  std::mutex mutex_;
  SiqsRelationStore store_;
  std::atomic<bool> enough_{false};
};

size_t DecimalDigits(const Natural& n) {
  return static_cast<size_t>(std::ceil(BitLength(n) * std::log10(2.0)));
}

}  // namespace

bool SiqsFactor(const Natural& n, const FactorBudget& budget, Natural* factor) {
  // A square would give only trivial congruences; other powers are the
  // caller's to find.
  Natural root = Isqrt(n);
  if (Compare(Square(root), n) == 0) {
    *factor = root;
    return true;
  }
  SiqsParameters parameters = SiqsParametersFor(DecimalDigits(n));
  SiqsFactorBase base(n, parameters.factor_base_size);
  if (base.FactorOfN() != 0) {
    *factor = FromU64(base.FactorOfN());
    return true;
  }
  SieveSetup setup = Setup(base, parameters);
  SieveRun run(base, setup, budget, 0);
  uint32_t columns = base.Size() + 1;
  size_t wanted = columns + kSurplusRelations;
  for (uint64_t round = 0;; ++round) {
    if (!run.Gather(wanted, kSeed + round)) return false;
    const std::vector<SiqsRelation>& relations = run.Store().Complete();
    for (const std::vector<uint32_t>& subset :
         SiqsFindDependencies(relations, columns, kSurplusRelations, budget)) {
      if (SiqsSquareRoot(base, n, relations, subset, factor)) return true;
    }
    wanted = relations.size() + kSurplusRelations;
  }
}

}  // namespace veltrum
