// What Veltrum's two benchmarks share: the numbers they step from, the CPU
// clocks they read, and the peers' side of each case (GMP's next prime and
// its descent to the previous one, OpenSSL's random primes). Header only, so
// that prime_ratio_bench also builds alone with mingw (there without GMP and
// OpenSSL, which have no Windows peer here).
#pragma once
#include <random>
#include <string>
#include <vector>

#ifndef _WIN32
#include <gmp.h>
#include <sys/resource.h>
#include <time.h>

#include <cstdlib>
#endif

namespace veltrum_bench {

enum class Step { kNext, kPrevious };

// 10^1023 + 12345, or four random 1024-digit numbers from a fixed seed, so
// that every party and both benchmarks get the same ones.
inline std::vector<std::string> Numbers(bool random) {
  if (!random) return {"1" + std::string(1018, '0') + "12345"};
  std::mt19937_64 rng(20261212);
  std::vector<std::string> numbers;
  for (int k = 0; k < 4; ++k) {
    std::string digits(1024, '0');
    for (char& c : digits)
      c = static_cast<char>('0' + rng() % 10);
    digits[0] = static_cast<char>('1' + rng() % 9);
    numbers.push_back(digits);
  }
  return numbers;
}

#ifndef _WIN32
// CPU time of this process, in seconds.
inline double ProcessCpuSeconds() {
  timespec ts;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return ts.tv_sec + ts.tv_nsec * 1e-9;
}

// User + system time of the finished children, in seconds.
inline double ChildrenCpuSeconds() {
  rusage usage;
  getrusage(RUSAGE_CHILDREN, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

// GMP's side of a step, p from n. GMP 6.2 has no previous-prime function:
// odd candidates downward, each through mpz_probab_prime_p (its own trial
// division, then BPSW and one more Miller-Rabin round at 25 repetitions, as
// mpz_nextprime uses).
inline void GmpStep(Step step, mpz_t p, const mpz_t n) {
  if (step == Step::kNext) {
    mpz_nextprime(p, n);
    return;
  }
  mpz_sub_ui(p, n, mpz_odd_p(n) ? 2 : 1);
  while (mpz_probab_prime_p(p, 25) == 0)
    mpz_sub_ui(p, p, 2);
}

// CPU seconds per run of a shell command (the shell's own share included);
// -1 when it fails.
inline double CommandSeconds(const char* command, int times) {
  double start = ChildrenCpuSeconds();
  for (int i = 0; i < times; ++i) {
    if (std::system(command) != 0) return -1;
  }
  return (ChildrenCpuSeconds() - start) / times;
}

// CPU seconds per `openssl prime -generate -bits 1536`, less the start-up
// of the program (`openssl prime 3`); -1 when openssl fails.
inline double OpensslRandomPrimeSeconds(int primes) {
  double startup = CommandSeconds("openssl prime 3 >/dev/null", primes);
  double total = CommandSeconds("openssl prime -generate -bits 1536 >/dev/null", primes);
  return startup < 0 || total < 0 ? -1 : total - startup;
}
#endif

}  // namespace veltrum_bench
