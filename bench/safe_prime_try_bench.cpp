// The cost of one try of the safe-prime draw at several bounds of its sieve.
// The number of tries per safe prime is fixed by the density of safe primes
// (the draw is exact rejection sampling, whatever the sieve), so the CPU
// time per try, measured over a fixed number of rounds, compares bounds and
// changes of the code without the wide spread of single draws' times.
// Then whole draws on one and on two threads, alternating: their wall time
// per try (the progress counter's tries) shows what the second thread
// gains, again free of the spread of the number of tries per draw.
//   safe_prime_try_bench [bits [rounds [draws]]]
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "safe_prime_draw.h"
#include "veltrum/parallel_safe_prime.hpp"

namespace {

double CpuSeconds() {
  return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

}  // namespace

int main(int argc, char** argv) {
  const size_t bits = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1536;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 200;
  const uint32_t standard = static_cast<uint32_t>(bits * bits / 64);
  std::printf("%zu bits, %d rounds per bound; CPU microseconds per try:\n", bits, rounds);
  for (uint32_t bound : {standard / 4, standard / 2, standard, standard * 2, standard * 4}) {
    veltrum::SafePrimeDraw draw(bits, bound);
    veltrum::Natural prime;
    int accepted = 0;
    const double start = CpuSeconds();
    for (int round = 0; round < rounds; ++round)
      accepted += draw.Try(prime) == veltrum::SafePrimeDraw::Outcome::Accepted;
    const double seconds = CpuSeconds() - start;
    std::printf(
        "  bound %7u: %6.2f us per try, %5.2f tries per survivor (%llu tries, %d accepted)\n",
        bound, seconds * 1e6 / static_cast<double>(draw.Tries()),
        static_cast<double>(draw.Tries()) / (8.0 * rounds),
        static_cast<unsigned long long>(draw.Tries()), accepted);
  }
  const int draws = argc > 3 ? std::atoi(argv[3]) : 10;
  double wall[2] = {0, 0}, cpu[2] = {0, 0};
  uint64_t tries[2] = {0, 0};
  for (int i = 0; i < 2 * draws; ++i) {
    const unsigned threads = 1 + i % 2;
    std::atomic<uint64_t> tested{0};
    veltrum::Natural prime;
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = CpuSeconds();  // the process's, all threads
    if (!veltrum::RandomSafePrimeParallel(bits, prime, threads, &tested)) return 1;
    wall[i % 2] += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cpu[i % 2] += CpuSeconds() - cpuStart;
    tries[i % 2] += tested.load();
  }
  for (int t = 0; t < 2; ++t)
    std::printf("%d draws on %d thread%s: %llu tries, wall %.2f us and CPU %.2f us per try\n",
                draws, t + 1, t == 0 ? "" : "s", static_cast<unsigned long long>(tries[t]),
                wall[t] * 1e6 / static_cast<double>(tries[t]),
                cpu[t] * 1e6 / static_cast<double>(tries[t]));
  std::printf(
      "two threads against one, wall time per try: %.2f\n",
      (wall[1] / static_cast<double>(tries[1])) / (wall[0] / static_cast<double>(tries[0])));
  return 0;
}
