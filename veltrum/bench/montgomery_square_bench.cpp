// Montgomery squares per modulus size, with the IFMA kernel (where the
// processor has it) and with the portable code, in one run: microseconds per
// square of a chain of repeated squarings, the median of five timings.
// Builds with the library's internals (veltrum_core), natively or with -m32:
//   cmake --build BUILD --target montgomery_square_bench
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

#include "montgomery.h"

using veltrum::kLimbBits;
using veltrum::Limb;
using veltrum::Montgomery;
using veltrum::Natural;

int main() {
  std::mt19937_64 rng(20261213);
  std::printf("%d-bit limbs; IFMA %s\n", kLimbBits,
              Montgomery::VectorKernelAvailable() ? "available" : "not available");
  std::printf("%6s %12s %12s\n", "bits", "IFMA us", "portable us");
  for (size_t bits : {256, 512, 768, 1024, 1536, 2048, 3402, 4400}) {
    Natural n((bits + kLimbBits - 1) / kLimbBits);
    for (Limb& limb : n)
      limb = static_cast<Limb>(rng());
    if (bits % kLimbBits != 0) n.back() &= (static_cast<Limb>(1) << (bits % kLimbBits)) - 1;
    n.back() |= static_cast<Limb>(1) << ((bits - 1) % kLimbBits);
    n[0] |= 1;
    double micros[2];
    for (int portable = 0; portable < 2; ++portable) {
      Montgomery::AllowVectorKernel(portable == 0);
      Montgomery mont(n);
      Montgomery::Residue x = mont.One();
      mont.Double(x);
      const int squares = static_cast<int>(4e10 / (bits * bits));  // about 10 ms
      std::vector<double> runs;
      for (int run = 0; run < 5; ++run) {
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < squares; ++i)
          mont.Sqr(x, x);
        std::chrono::duration<double, std::micro> span = std::chrono::steady_clock::now() - start;
        runs.push_back(span.count() / squares);
      }
      std::sort(runs.begin(), runs.end());
      micros[portable] = runs[2];
      if (x[0] == 12345) std::printf(" ");  // keeps the chain observable
    }
    std::printf("%6zu %12.3f %12.3f\n", bits, micros[0], micros[1]);
  }
  Montgomery::AllowVectorKernel(true);
  return 0;
}
