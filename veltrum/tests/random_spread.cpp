// The spread test of random primes (see random_spread.h).
#include "random_spread.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "test_support.h"

namespace veltrum::test {

// The bounds of the spread test: each count is checked against its
// expectation mu with Chernoff's bounds for sums of independent 0/1 draws,
// P(X >= (1 + d) mu) <= exp(-mu d^2 / (2 + d)) and P(X <= (1 - d) mu) <=
// exp(-mu d^2 / 2), at odds of 1e-9 per bound; with 68 counts (two bounds
// each) and the two means below, a sound library fails this test by chance
// less than once in five million runs.
constexpr double kLogOdds = 20.72;  // ln(1e9)

namespace {

void ExpectCountNear(long count, double mu, const std::string& what) {
  double below = std::sqrt(2 * kLogOdds / mu);
  double above = (kLogOdds + std::sqrt(kLogOdds * kLogOdds + 8 * mu * kLogOdds)) / (2 * mu);
  EXPECT_GE(count, (1 - below) * mu) << what << ": expected about " << mu;
  EXPECT_LE(count, (1 + above) * mu) << what << ": expected about " << mu;
}

}  // namespace

// Draws `count` random primes of `bits` bits (bits >= 64) and checks that they
// look uniform over all primes of the size: no repeats; each residue class
// coprime to 3, 5, 7, 8 and 11 equally often (Dirichlet); the three bits
// below the top one as often as the prime density 1 / ln x gives each eighth
// of the range; and the gap below each prime averages ln p. A search upward
// from a random start picks a prime in proportion to the gap below it, which
// doubles that mean (gaps are about exponential, so E[g^2] / E[g] = 2 ln p).
// For the mean, Chernoff's bound for a sum of N exponential gaps of mean mu,
// P(mean >= r mu) <= exp(-N (r - 1 - ln r)), gives the bounds below at odds
// under 1e-10.
void CheckRandomPrimeSpread(unsigned bits, int count, double low_ratio, double high_ratio,
                            const std::function<mpz_class(unsigned bits)>& draw) {
  SCOPED_TRACE(std::to_string(bits) + " bits");
  std::set<mpz_class> drawn;
  std::map<std::pair<unsigned, unsigned>, long> residues;  // (modulus, residue) -> count
  std::vector<long> eighths(8, 0);
  double gap_sum = 0, log_sum = 0;
  const unsigned moduli[] = {3, 5, 7, 8, 11};
  for (int i = 0; i < count; ++i) {
    mpz_class p = draw(bits);
    ASSERT_EQ(mpz_sizeinbase(p.get_mpz_t(), 2), bits);
    drawn.insert(p);
    for (unsigned q : moduli)
      ++residues[{q, static_cast<unsigned>(mpz_fdiv_ui(p.get_mpz_t(), q))}];
    mpz_class top = p >> (bits - 4);  // 1xyz
    ++eighths[top.get_ui() - 8];
    mpz_class gap = p - OraclePreviousPrime(p);
    gap_sum += gap.get_d();
    log_sum += std::log(p.get_d());
  }
  EXPECT_EQ(drawn.size(), static_cast<size_t>(count)) << "a prime was drawn twice";

  for (unsigned q : moduli) {
    unsigned coprime = 0;
    for (unsigned r = 0; r < q; ++r)
      coprime += std::gcd(r, q) == 1;
    for (unsigned r = 0; r < q; ++r) {
      long seen = residues[{q, r}];
      std::string what = "p mod " + std::to_string(q) + " = " + std::to_string(r);
      if (std::gcd(r, q) != 1) {
        EXPECT_EQ(seen, 0) << what;
      } else {
        ExpectCountNear(seen, static_cast<double>(count) / coprime, what);
      }
    }
  }

  // Primes in [2^(b-1) (1 + j/8), 2^(b-1) (1 + (j+1)/8)): proportional to
  // the width over ln of the middle, i.e. to 1 / ln(1 + (j + 1/2) / 8) + (b - 1) ln 2.
  double weights[8], total = 0;
  for (int j = 0; j < 8; ++j) {
    weights[j] = 1 / ((bits - 1) * std::log(2.0) + std::log(1 + (j + 0.5) / 8));
    total += weights[j];
  }
  for (int j = 0; j < 8; ++j)
    ExpectCountNear(eighths[j], count * weights[j] / total, "leading bits 1" + std::to_string(j));

  double ratio = gap_sum / log_sum;
  EXPECT_GT(ratio, low_ratio) << "mean gap below the drawn primes / mean ln p";
  EXPECT_LT(ratio, high_ratio) << "mean gap below the drawn primes / mean ln p";
}

}  // namespace veltrum::test
