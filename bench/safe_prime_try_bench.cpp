// The cost of one try of the safe-prime draw at several bounds of its sieve.
// The number of tries per safe prime is fixed by the density of safe primes
// (the draw is exact rejection sampling, whatever the sieve), so the CPU
// time per try, measured over a fixed number of rounds, compares bounds and
// changes of the code without the wide spread of single draws' times.
//   safe_prime_try_bench [bits [rounds]]
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "safe_prime_draw.h"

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
  return 0;
}
