// One strong base-2 test of random numbers = 3 mod 4 (n - 1 = 2 odd, as
// for the p = 2q + 1 of the safe-prime draw) of a given size, side by side: Veltrum's one-number
// test (the Montgomery kernel in use), its eight-lane batch (per number), GMP's mpz_powm and
// OpenSSL's BN_mod_exp_mont (each with its Montgomery set-up per number, as a prime test pays it).
// Run in one process, each timed over the same numbers, in turn for several rounds; prints
// microseconds per number and the ratios.
//   base2_power_bench [bits [numbers [rounds]]]
#include <gmpxx.h>
#include <openssl/bn.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "strong_base2_batch.h"
#include "strong_probable_prime.h"
#include "veltrum/montgomery.hpp"

namespace {

using veltrum::Natural;

Natural ToNatural(const mpz_class& x) {
  Natural n((mpz_sizeinbase(x.get_mpz_t(), 2) + veltrum::kLimbBits - 1) / veltrum::kLimbBits, 0);
  size_t count = 0;
  mpz_export(n.data(), &count, -1, sizeof(veltrum::Limb), 0, 0, x.get_mpz_t());
  n.resize(count);
  return n;
}

// CPU seconds of run (the process has one thread), not wall time, which the
// load of a shared machine inflates.
double Seconds(const std::function<void()>& run) {
  const std::clock_t start = std::clock();
  run();
  return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
}

}  // namespace

int main(int argc, char** argv) {
  const unsigned long bits = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1536;
  const size_t count = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 64;
  const int rounds = argc > 3 ? std::atoi(argv[3]) : 5;
  gmp_randclass random(gmp_randinit_mt);
  random.seed(std::random_device{}());
  std::vector<mpz_class> numbers;
  std::vector<Natural> naturals;
  for (size_t i = 0; i < count; ++i) {
    mpz_class n = random.get_z_bits(bits);
    mpz_setbit(n.get_mpz_t(), bits - 1);
    mpz_setbit(n.get_mpz_t(), 0);
    mpz_setbit(n.get_mpz_t(), 1);  // n = 3 mod 4, as the p = 2q + 1 of a safe prime
    numbers.push_back(n);
    naturals.push_back(ToNatural(n));
  }
  BN_CTX* ctx = BN_CTX_new();
  std::vector<BIGNUM*> bns;
  for (const mpz_class& n : numbers)
    bns.push_back(BN_bin2bn(nullptr, 0, nullptr)), BN_dec2bn(&bns.back(), n.get_str().c_str());
  long sink = 0;
  const std::vector<std::pair<std::string, std::function<void()>>> runs = {
      {"veltrum, one number",
       [&] {
         for (const Natural& n : naturals)
           sink += veltrum::IsStrongProbablePrimeBase2(veltrum::Montgomery(n), n);
       }},
      {"veltrum, batch",
       [&] {
         bool passed[veltrum::kMaxStrongBase2Batch];
         const size_t batch = veltrum::StrongBase2BatchSize(bits);
         for (size_t i = 0; i + batch <= naturals.size(); i += batch) {
           veltrum::StrongBase2Batch(naturals.data() + i, batch, passed);
           sink += passed[0];
         }
       }},
      {"GMP mpz_powm",
       [&] {
         mpz_class two = 2, e, r;
         for (const mpz_class& n : numbers) {
           e = (n - 1) / 2;
           mpz_powm(r.get_mpz_t(), two.get_mpz_t(), e.get_mpz_t(), n.get_mpz_t());
           sink += mpz_cmp_ui(r.get_mpz_t(), 1) == 0;
         }
       }},
      {"OpenSSL BN_mod_exp_mont",
       [&] {
         BIGNUM *two = BN_new(), *e = BN_new(), *r = BN_new();
         BN_set_word(two, 2);
         for (BIGNUM* n : bns) {
           BN_rshift1(e, n);
           BN_MONT_CTX* mont = BN_MONT_CTX_new();
           BN_MONT_CTX_set(mont, n, ctx);
           BN_mod_exp_mont(r, two, e, n, ctx, mont);
           BN_MONT_CTX_free(mont);
           sink += BN_is_one(r);
         }
         BN_free(two), BN_free(e), BN_free(r);
       }},
  };
  std::vector<double> total(runs.size(), 0);
  for (int round = 0; round < rounds; ++round)
    for (size_t i = 0; i < runs.size(); ++i)
      total[i] += Seconds(runs[i].second);
  std::printf("%lu bits, %zu numbers, %d rounds; kernel %s; CPU microseconds per number:\n", bits,
              count, rounds,
              veltrum::Montgomery::KernelName(veltrum::Montgomery::PreferredKernel()));
  const double per = 1e6 / (static_cast<double>(count) * rounds);
  for (size_t i = 0; i < runs.size(); ++i)
    std::printf("  %-26s %9.1f  (%.2fx OpenSSL)\n", runs[i].first.c_str(), total[i] * per,
                total[i] / total.back());
  for (BIGNUM* n : bns)
    BN_free(n);
  BN_CTX_free(ctx);
  return sink == -1;
}
