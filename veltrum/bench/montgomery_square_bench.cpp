// Montgomery squares and products per modulus size, with each kernel the
// processor has, in one run: microseconds per square (per product) of a
// chain of repeated squarings (multiplications), the median of five
// timings of this thread's CPU time, the kernels interleaved.
// Builds with the library's internals (veltrum_core), natively or with -m32:
//   cmake --build BUILD --target montgomery_square_bench
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

#include "veltrum/montgomery.hpp"

using veltrum::kLimbBits;
using veltrum::Limb;
using veltrum::Montgomery;
using veltrum::Natural;

namespace {

double ThreadCpuMicros() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e6 + t.tv_nsec * 1e-3;
}

}  // namespace

int main() {
  using veltrum::Kernel;
  std::mt19937_64 rng(20261213);
  std::vector<Kernel> kernels;
  for (Kernel kernel : {Kernel::kIfma, Kernel::kAvx2, Kernel::kMulx, Kernel::kPortable}) {
    if (Montgomery::KernelAvailable(kernel)) kernels.push_back(kernel);
  }
  std::printf("%d-bit limbs; microseconds per square / per product, median of 5\n", kLimbBits);
  std::printf("%6s", "bits");
  for (Kernel kernel : kernels)
    std::printf(" %19s", Montgomery::KernelName(kernel));
  std::printf("\n");
  const Kernel before = Montgomery::PreferredKernel();
  for (size_t bits : {256, 512, 768, 1024, 1536, 2048, 3402, 4400}) {
    Natural n((bits + kLimbBits - 1) / kLimbBits);
    for (Limb& limb : n)
      limb = static_cast<Limb>(rng());
    if (bits % kLimbBits != 0) n.back() &= (static_cast<Limb>(1) << (bits % kLimbBits)) - 1;
    n.back() |= static_cast<Limb>(1) << ((bits - 1) % kLimbBits);
    n[0] |= 1;
    const int count = static_cast<int>(4e10 / (bits * bits));  // about 10 ms
    std::vector<std::vector<double>> runs(2 * kernels.size());
    for (int run = 0; run < 5; ++run) {
      for (size_t k = 0; k < kernels.size(); ++k) {
        Montgomery::UseKernel(kernels[k]);
        Montgomery mont(n);
        Montgomery::Residue x = mont.One(), y = mont.One();
        mont.Double(x);
        mont.MulSmall(y, y, 3);
        for (int product = 0; product < 2; ++product) {
          const double start = ThreadCpuMicros();
          for (int i = 0; i < count; ++i) {
            if (product) {
              mont.Mul(x, x, y);
            } else {
              mont.Sqr(x, x);
            }
          }
          runs[2 * k + product].push_back((ThreadCpuMicros() - start) / count);
        }
        if (x[0] == 12345) std::printf(" ");  // keeps the chain observable
      }
    }
    std::printf("%6zu", bits);
    for (size_t k = 0; k < kernels.size(); ++k) {
      for (int product = 0; product < 2; ++product)
        std::sort(runs[2 * k + product].begin(), runs[2 * k + product].end());
      std::printf("      %6.3f / %6.3f", runs[2 * k][2], runs[2 * k + 1][2]);
    }
    std::printf("\n");
  }
  Montgomery::UseKernel(before);
  return 0;
}
