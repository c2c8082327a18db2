// The elliptic curve method: Suyama curves, ladder stage 1, baby-step
// giant-step stage 2, curves on several threads.
#include "ecm.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <numeric>
#include <thread>
#include <vector>

#include "fixed_montgomery.h"
#include "natural_arithmetic.h"
#include "prime_range.h"
#include "veltrum/montgomery.hpp"

namespace veltrum {
namespace {

constexpr uint64_t kGiantStep = 2310;  // 2 * 3 * 5 * 7 * 11
constexpr uint64_t kMaxB2 = 10000000000ull;
// Stage 1's multiplier is cut into segments of about this many bits, with
// one inversion each against 10 products per bit.
constexpr size_t kSegmentBits = 1u << 14;
// The budget is checked every this many ladder steps (about 10 ms at 4
// limbs).
constexpr size_t kBitsPerCheck = 1u << 12;
// Giant steps normalized by one inversion: an inversion costs about as much
// as a few hundred products, against 3 products per giant step.
constexpr size_t kGiantBatch = 64;

// Each level runs about twice the expected number of curves E for a factor
// of its size, so that such a factor escapes it with probability about
// e^-2 (1 in 7) before the driver moves on to a larger B1 or to the
// quadratic sieve. E for 15, 20 and 25 digits is measured: the orders of
// the starting points of the curves sigma = 6, 7, ... modulo 16, 16 and 32
// random primes of that size (PARI/GP's ellorder, bench/ecm-curve-orders.sh;
// a curve finds p exactly when the order is B1-smooth but for one prime up
// to B2, checked against these curves' runs), pooled: 27 curves at B1 =
// 2000, 111 at 11000 and 295 at 50000, with B2 = 100 B1. That B2 gives the
// least expected CPU time per factor at every level measured (20 digits:
// 0.85, 0.86 and 0.89 s at 50, 100 and 200 B1; 25 digits: 10.9, 10.1 and
// 10.4 s), as stage 2 costs one product per prime, and near 100 B1 it
// already takes a quarter of a curve's time. B1 is near the least expected
// time too, which is flat around it (25 digits, B2 = 100 B1: 10.6, 10.1
// and 10.2 s at B1 = 30000, 50000 and 80000; at 11000, 13.6 s, so the
// 20-digit level's curves cost a number with a 25-digit factor little).
// The deeper levels keep two to three times E from Dickman's function for
// the group order / 23.4 (Suyama's curves are that much smoother than
// random numbers of their size) with one prime in (B1, B2], for a factor
// of 10^(d - 1/2): 602, 1513, 4393, 9341 and 16995 curves for 30 to 50
// digits (that estimate gives 76 and 250 for 20 and 25 digits, below the
// measured 111 and 295, so these levels may hold nearer 2 E than 3).
const EcmLevel kLevels[] = {
    {15, 2000, 200000, 55},
    {20, 11000, 1100000, 220},
    {25, 50000, 5000000, 600},
    {30, 250000, 25000000, 1200},
    {35, 1000000, 100000000, 3000},
    {40, 3000000, 300000000, 7000},
    {45, 11000000, 1100000000, 15000},
    {50, 43000000, 4300000000, 25000},
    {55, 110000000, 11000000000, 40000},
    {60, 260000000, 26000000000, 60000},
};

// Which pairs (m, j) of the giant steps m D and the baby steps j have a
// prime m D + j or m D - j in (b1, b2]: one bit per baby step per giant
// step.
struct Stage2Plan {
  uint64_t b1 = 0, b2 = 0;
  uint64_t first_giant = 0, giants = 0;
  std::vector<uint32_t> babies;  // the odd j < D / 2 prime to D
  size_t words = 0;              // 64-bit words per giant step
  std::vector<uint64_t> masks;
};

std::shared_ptr<const Stage2Plan> MakePlan(uint64_t b1, uint64_t b2) {
  auto plan = std::make_shared<Stage2Plan>();
  plan->b1 = b1;
  plan->b2 = b2;
  std::vector<int> index(kGiantStep / 2 + 1, -1);
  for (uint32_t j = 1; j < kGiantStep / 2; j += 2) {
    if (std::gcd<uint64_t, uint64_t>(j, kGiantStep) != 1) continue;
    index[j] = static_cast<int>(plan->babies.size());
    plan->babies.push_back(j);
  }
  plan->words = (plan->babies.size() + 63) / 64;
  plan->first_giant = std::max<uint64_t>(1, (b1 + kGiantStep / 2) / kGiantStep);
  const uint64_t last = (b2 + kGiantStep / 2) / kGiantStep;
  plan->giants = last >= plan->first_giant ? last - plan->first_giant + 1 : 0;
  plan->masks.assign(plan->giants * plan->words, 0);
  ForEachPrime(b1 + 1, b2 + 1, [&](uint64_t p) {
    const uint64_t m = (p + kGiantStep / 2) / kGiantStep;
    if (m < plan->first_giant) return true;
    const uint64_t j = p > m * kGiantStep ? p - m * kGiantStep : m * kGiantStep - p;
    const int i = index[j];
    if (i >= 0) {
      plan->masks[(m - plan->first_giant) * plan->words + static_cast<size_t>(i) / 64] |=
          uint64_t{1} << (i % 64);
    }
    return true;
  });
  return plan;
}

// The plan of the bounds last asked for, made once and shared by the
// threads (levels ascend, so one is kept).
std::shared_ptr<const Stage2Plan> PlanFor(uint64_t b1, uint64_t b2) {
  static std::mutex mutex;
  static std::shared_ptr<const Stage2Plan> last;
  std::lock_guard<std::mutex> lock(mutex);
  if (!last || last->b1 != b1 || last->b2 != b2) last = MakePlan(b1, b2);
  return last;
}

// The product k of all prime powers up to b1, the multiplier of stage 1,
// in segments of about kSegmentBits bits, each a product of whole prime
// powers (the base point is normalized once per segment).
struct StageOnePlan {
  uint64_t b1 = 0;
  std::vector<Natural> segments;
};

std::shared_ptr<const StageOnePlan> MakeStageOnePlan(uint64_t b1) {
  auto plan = std::make_shared<StageOnePlan>();
  plan->b1 = b1;
  Natural segment = FromU64(1);
  uint64_t word = 1;  // prime powers gathered into one word before a product
  auto flush = [&] {
    if (word != 1) segment = Mul(segment, FromU64(word));
    word = 1;
    if (BitLength(segment) >= kSegmentBits) {
      plan->segments.push_back(std::move(segment));
      segment = FromU64(1);
    }
  };
  ForEachPrime(2, b1 + 1, [&](uint64_t prime) {
    uint64_t power = prime;
    while (power <= b1 / prime)
      power *= prime;
    if (word > UINT64_MAX / power) flush();
    word *= power;
    return true;
  });
  flush();
  if (BitLength(segment) > 1) plan->segments.push_back(std::move(segment));
  return plan;
}

// The stage-1 plan of the bound last asked for, shared like PlanFor's.
std::shared_ptr<const StageOnePlan> StageOnePlanFor(uint64_t b1) {
  static std::mutex mutex;
  static std::shared_ptr<const StageOnePlan> last;
  std::lock_guard<std::mutex> lock(mutex);
  if (!last || last->b1 != b1) last = MakeStageOnePlan(b1);
  return last;
}

// The general Montgomery class with the conversions that the curves need,
// for moduli wider than FixedMontgomery's widths.
class AnyWidthMontgomery {
 public:
  using Residue = Montgomery::Residue;

  explicit AnyWidthMontgomery(const Natural& n) : mont_(n), n_(n), plain_one_(mont_.Zero()) {
    plain_one_[0] = 1;
  }

  const Residue& One() const { return mont_.One(); }
  Residue Zero() const { return mont_.Zero(); }
  static bool IsZero(const Residue& a) { return Montgomery::IsZero(a); }
  Residue ToResidue(const Natural& value) const {
    Residue r = Mod(ShiftLeft(Mod(value, n_), mont_.RBits()), n_);
    r.resize(mont_.Size(), 0);
    return r;
  }
  Natural ToNatural(const Residue& a) const {
    Residue v;
    mont_.Mul(v, a, plain_one_);
    Normalize(v);
    return v;
  }
  void Mul(Residue& r, const Residue& a, const Residue& b) const { mont_.Mul(r, a, b); }
  void Sqr(Residue& r, const Residue& a) const { mont_.Sqr(r, a); }
  void Add(Residue& r, const Residue& a, const Residue& b) const { mont_.Add(r, a, b); }
  void Sub(Residue& r, const Residue& a, const Residue& b) const { mont_.Sub(r, a, b); }

 private:
  const Montgomery mont_;
  const Natural& n_;
  Residue plain_one_;
};

// One curve's arithmetic modulo n, with its scratch residues. Arithmetic
// is FixedMontgomery<K> or AnyWidthMontgomery.
template <typename Arithmetic>
class Curve {
 public:
  using Residue = typename Arithmetic::Residue;
  struct Point {
    Residue x, z;
  };

  Curve(const Arithmetic& mont, const Natural& n) : mont_(mont), n_(n) {}

  // gcd(r, n) when it is a proper factor.
  bool ProperFactor(const Residue& r, Natural* factor) const {
    Natural g = Gcd(mont_.ToNatural(r), n_);
    if (Compare(g, FromU64(1)) == 0 || Compare(g, n_) == 0) return false;
    *factor = std::move(g);
    return true;
  }

  // r = 1 / a; false when a is not invertible (then `found` says whether
  // `factor` holds a proper factor).
  bool Invert(const Residue& a, Residue* r, Natural* factor, bool* found) const {
    Natural inverse;
    if (!ModInverse(mont_.ToNatural(a), n_, &inverse)) {
      *found = ProperFactor(a, factor);
      return false;
    }
    *r = mont_.ToResidue(inverse);
    return true;
  }

  // Suyama's curve for sigma: the starting point and (A + 2) / 4. False
  // when the inversion fails (then `factor` may hold a proper factor).
  bool Start(uint64_t sigma, Point* p, Natural* factor, bool* found) {
    const Residue u = mont_.ToResidue(FromU64(sigma * sigma - 5)),
                  v = mont_.ToResidue(FromU64(4 * sigma));
    Residue u3, v3, t, numerator, denominator;
    mont_.Sqr(t, u);
    mont_.Mul(u3, t, u);
    mont_.Sqr(t, v);
    mont_.Mul(v3, t, v);
    p->x = u3;
    p->z = v3;
    mont_.Sub(t, v, u);  // (v - u)^3 (3u + v)
    mont_.Sqr(numerator, t);
    mont_.Mul(numerator, numerator, t);
    mont_.Mul(t, u, mont_.ToResidue(FromU64(3)));
    mont_.Add(t, t, v);
    mont_.Mul(numerator, numerator, t);
    mont_.Mul(denominator, u3, v);  // 16 u^3 v
    mont_.Mul(denominator, denominator, mont_.ToResidue(FromU64(16)));
    if (!Invert(denominator, &t, factor, found)) return false;
    mont_.Mul(a24_, numerator, t);
    return true;
  }

  // r = 2p; r may be p.
  void Double(Point& r, const Point& p) {
    mont_.Add(t1_, p.x, p.z);
    mont_.Sqr(t1_, t1_);
    mont_.Sub(t2_, p.x, p.z);
    mont_.Sqr(t2_, t2_);
    DoubleFromSquares(r);
  }
  // r = 2p from t1_ = (x + z)^2 and t2_ = (x - z)^2 of p: 3 products.
  void DoubleFromSquares(Point& r) {
    mont_.Mul(r.x, t1_, t2_);
    mont_.Sub(t3_, t1_, t2_);
    mont_.Mul(t4_, a24_, t3_);
    mont_.Add(t4_, t4_, t2_);
    mont_.Mul(r.z, t3_, t4_);
  }
  // r = p + q given diff = p - q; r may be p or q, not diff.
  void Add(Point& r, const Point& p, const Point& q, const Point& diff) {
    mont_.Sub(t1_, p.x, p.z);
    mont_.Add(t2_, q.x, q.z);
    mont_.Mul(t1_, t1_, t2_);
    mont_.Add(t2_, p.x, p.z);
    mont_.Sub(t3_, q.x, q.z);
    mont_.Mul(t2_, t2_, t3_);
    mont_.Add(t3_, t1_, t2_);
    mont_.Sqr(t3_, t3_);
    mont_.Sub(t4_, t1_, t2_);
    mont_.Sqr(t4_, t4_);
    mont_.Mul(r.x, diff.z, t3_);
    mont_.Mul(r.z, diff.x, t4_);
  }
  // One step of the ladder whose two points differ by (base_x : 1):
  // `other` += `doubled`, then `doubled` *= 2, sharing the sum and
  // difference of `doubled`'s coordinates: 6 products and 4 squares.
  void LadderStep(Point& doubled, Point& other, const Residue& base_x) {
    mont_.Add(t1_, doubled.x, doubled.z);
    mont_.Sub(t2_, doubled.x, doubled.z);
    mont_.Add(t3_, other.x, other.z);
    mont_.Sub(t4_, other.x, other.z);
    mont_.Mul(t3_, t3_, t2_);  // (x - z)(x' + z')
    mont_.Mul(t4_, t4_, t1_);  // (x + z)(x' - z')
    mont_.Add(other.x, t3_, t4_);
    mont_.Sqr(other.x, other.x);
    mont_.Sub(other.z, t3_, t4_);
    mont_.Sqr(other.z, other.z);
    mont_.Mul(other.z, other.z, base_x);
    mont_.Sqr(t1_, t1_);
    mont_.Sqr(t2_, t2_);
    DoubleFromSquares(doubled);
  }
  // p = (X / Z : 1); false when Z is not invertible (then `found` says
  // whether `factor` holds a proper factor).
  bool Normalize(Point& p, Natural* factor, bool* found) {
    Residue inverse;
    if (!Invert(p.z, &inverse, factor, found)) return false;
    mont_.Mul(p.x, p.x, inverse);
    p.z = mont_.One();
    return true;
  }
  // p = k p for k >= 2 and p = (x : 1), by the Montgomery ladder, whose
  // two points always differ by p: one LadderStep per bit. False when
  // `stopped` said so (checked every kBitsPerCheck bits).
  bool MultiplyNormalized(Point& p, const Natural& k, const std::function<bool()>& stopped) {
    Point r0 = p, r1;
    Double(r1, p);
    for (size_t bit = BitLength(k) - 1; bit-- > 0;) {
      if ((k[bit / kLimbBits] >> (bit % kLimbBits) & 1) != 0)
        LadderStep(r1, r0, p.x);
      else
        LadderStep(r0, r1, p.x);
      if (bit % kBitsPerCheck == 0 && stopped()) return false;
    }
    p = std::move(r0);
    return true;
  }
  // p = k p for k >= 1, by the Montgomery ladder.
  void Multiply(Point& p, uint64_t k) {
    if (k == 1) return;
    Point r0 = p, r1;
    Double(r1, p);
    int top = 63;
    while ((k >> top & 1) == 0)
      --top;
    for (int bit = top - 1; bit >= 0; --bit) {
      if ((k >> bit & 1) != 0) {
        Add(r0, r0, r1, p);
        Double(r1, r1);
      } else {
        Add(r1, r0, r1, p);
        Double(r0, r0);
      }
    }
    p = std::move(r0);
  }

  const Arithmetic& mont() const { return mont_; }

 private:
  const Arithmetic& mont_;
  const Natural& n_;
  Residue a24_, t1_, t2_, t3_, t4_;
};

// Multiplies p by every prime power up to b1: one ladder per segment of
// their product, the point normalized before each. False when the budget
// ran out or a normalization failed (then `found` says whether `factor`
// holds a proper factor).
template <typename Arithmetic>
bool StageOne(Curve<Arithmetic>& curve, typename Curve<Arithmetic>::Point& p,
              const StageOnePlan& plan, Natural* factor, bool* found,
              const std::function<bool()>& stopped) {
  for (const Natural& k : plan.segments)
    if (!curve.Normalize(p, factor, found) || !curve.MultiplyNormalized(p, k, stopped))
      return false;
  return true;
}

// The affine x = X / Z of points[0, count), by one inversion for all
// (Montgomery's simultaneous inversion: x_i = X_i / (Z_0 ... Z_i) * (Z_0
// ... Z_(i-1)), 3 products per point). False when the product of the Z is
// not invertible; then `found` says whether `factor` holds a proper factor.
template <typename Arithmetic>
bool AffineX(const Curve<Arithmetic>& curve, const typename Curve<Arithmetic>::Point* points,
             size_t count, typename Arithmetic::Residue* xs, Natural* factor, bool* found) {
  using Residue = typename Arithmetic::Residue;
  const Arithmetic& mont = curve.mont();
  std::vector<Residue> prefix(count);
  Residue running = mont.One(), inverse;
  for (size_t i = 0; i < count; ++i) {
    mont.Mul(running, running, points[i].z);
    prefix[i] = running;
  }
  if (!curve.Invert(running, &inverse, factor, found)) return false;
  for (size_t i = count; i-- > 1;) {
    mont.Mul(xs[i], points[i].x, inverse);
    mont.Mul(xs[i], xs[i], prefix[i - 1]);
    mont.Mul(inverse, inverse, points[i].z);
  }
  mont.Mul(xs[0], points[0].x, inverse);
  return true;
}

// Baby-step giant-step continuation; true when the product of the
// differences has a proper factor in common with n. Babies and giants both
// in affine x, so that each (giant, baby) pair costs one product.
template <typename Arithmetic>
bool StageTwo(Curve<Arithmetic>& curve, const typename Curve<Arithmetic>::Point& q,
              const Stage2Plan& plan, Natural* factor, const std::function<bool()>& stopped) {
  using Point = typename Curve<Arithmetic>::Point;
  using Residue = typename Arithmetic::Residue;
  const Arithmetic& mont = curve.mont();
  // Odd multiples jQ up to D / 2: (j + 2)Q = jQ + 2Q with difference (j - 2)Q.
  Point twice, previous = q, current = q, next;
  curve.Double(twice, q);
  std::vector<Point> babies;
  babies.reserve(plan.babies.size());
  for (uint32_t j = 1; j < kGiantStep / 2; j += 2) {
    if (babies.size() < plan.babies.size() && plan.babies[babies.size()] == j)
      babies.push_back(current);
    curve.Add(next, current, twice, previous);
    previous = std::move(current);
    current = std::move(next);
  }
  std::vector<Residue> baby_x(babies.size());
  bool found = false;
  if (!AffineX(curve, babies.data(), babies.size(), baby_x.data(), factor, &found)) return found;
  // Giant steps mDQ from the first one on, a batch at a time: (m + 2)DQ =
  // (m + 1)DQ + DQ with difference mDQ.
  Point step = q;
  curve.Multiply(step, kGiantStep);
  Point at = step, after = step, beyond;
  curve.Multiply(at, plan.first_giant);
  curve.Multiply(after, plan.first_giant + 1);
  std::vector<Point> giants(kGiantBatch);
  std::vector<Residue> giant_x(kGiantBatch);
  Residue product = mont.One(), t;
  for (uint64_t first = 0; first < plan.giants; first += kGiantBatch) {
    const size_t count = static_cast<size_t>(std::min<uint64_t>(kGiantBatch, plan.giants - first));
    for (size_t g = 0; g < count; ++g) {
      giants[g] = at;
      curve.Add(beyond, after, step, at);
      at = std::move(after);
      after = std::move(beyond);
    }
    if (!AffineX(curve, giants.data(), count, giant_x.data(), factor, &found)) return found;
    for (size_t g = 0; g < count; ++g) {
      const uint64_t* mask = &plan.masks[(first + g) * plan.words];
      for (size_t w = 0; w < plan.words; ++w) {
        for (uint64_t bits = mask[w]; bits != 0; bits &= bits - 1) {
          const size_t i = w * 64 + static_cast<size_t>(__builtin_ctzll(bits));
          mont.Sub(t, giant_x[g], baby_x[i]);
          mont.Mul(product, product, t);
        }
      }
    }
    if (stopped()) return false;
  }
  return curve.ProperFactor(product, factor);
}

// One curve: true with a proper factor.
template <typename Arithmetic>
bool RunCurve(Curve<Arithmetic>& curve, uint64_t sigma, const StageOnePlan& stage_one,
              const Stage2Plan& plan, Natural* factor, const std::function<bool()>& stopped) {
  typename Curve<Arithmetic>::Point p;
  bool found = false;
  if (!curve.Start(sigma, &p, factor, &found)) return found;
  if (!StageOne(curve, p, stage_one, factor, &found, stopped)) return found;
  if (plan.b2 <= plan.b1) return curve.ProperFactor(p.z, factor);  // no stage 2
  if (curve.ProperFactor(p.z, factor)) return true;
  if (curve.mont().IsZero(p.z)) return false;  // the whole group order divides: try another curve
  return StageTwo(curve, p, plan, factor, stopped);
}

// Calls run(arithmetic) with the fastest arithmetic modulo n: the
// fixed-width class of n's limb count where there is one (with residues
// below 2n when n leaves the room, which saves each product a conditional
// subtraction), else the general class.
template <size_t K, typename Run>
void WithFixedWidth(const Natural& n, const Run& run) {
  using Spare = FixedMontgomery<K, ResidueRange::kBelowTwoN>;
  if (Spare::AllowsBelowTwoN(n)) return run(Spare(n));
  return run(FixedMontgomery<K>(n));
}

template <typename Run>
void WithArithmetic(const Natural& n, const Run& run) {
  switch (n.size()) {
    case 2:
      return WithFixedWidth<2>(n, run);
    case 3:
      return WithFixedWidth<3>(n, run);
    case 4:
      return WithFixedWidth<4>(n, run);
    case 5:
      return WithFixedWidth<5>(n, run);
    case 6:
      return WithFixedWidth<6>(n, run);
    case 7:
      return WithFixedWidth<7>(n, run);
    case 8:
      return WithFixedWidth<8>(n, run);
    default:
      return run(AnyWidthMontgomery(n));
  }
}

}  // namespace

const EcmLevel* EcmLevels(size_t* count) {
  *count = sizeof kLevels / sizeof kLevels[0];
  return kLevels;
}

bool EcmFactor(const Natural& n, uint64_t b1, uint64_t b2, uint64_t first_curve, unsigned curves,
               const FactorBudget& budget, Natural* factor, unsigned* curves_run) {
  const std::shared_ptr<const StageOnePlan> stage_one = StageOnePlanFor(b1);
  const std::shared_ptr<const Stage2Plan> plan = PlanFor(b1, std::min(std::max(b1, b2), kMaxB2));
  std::atomic<uint64_t> next{0};
  std::atomic<unsigned> done{0};
  std::atomic<bool> found{false};
  std::mutex mutex;
  const std::function<bool()> stopped = [&] {
    return found.load(std::memory_order_relaxed) || budget.Exhausted();
  };
  auto worker = [&] {
    WithArithmetic(n, [&](const auto& mont) {
      Curve curve(mont, n);
      for (uint64_t i = next++; i < curves && !stopped(); i = next++) {
        Natural f;
        const bool split = RunCurve(curve, 6 + first_curve + i, *stage_one, *plan, &f, stopped);
        if (split) {
          std::lock_guard<std::mutex> lock(mutex);
          if (!found.exchange(true)) *factor = std::move(f);
        }
        if (split || !stopped()) ++done;
      }
    });
  };
  const unsigned threads = std::max(1u, std::min(budget.threads, curves));
  std::vector<std::thread> helpers;
  for (unsigned i = 1; i < threads; ++i)
    helpers.emplace_back(worker);
  worker();
  for (std::thread& helper : helpers)
    helper.join();
  if (curves_run != nullptr) *curves_run = done.load();
  return found.load();
}

}  // namespace veltrum
