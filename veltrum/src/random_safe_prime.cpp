// The one-thread safe-prime draw: independent tries until one is accepted.
#include "veltrum/random_safe_prime.hpp"

#include "safe_prime_draw.h"

namespace veltrum {

bool RandomSafePrime(size_t bits, Natural& prime) {
  if (bits < kMinSafePrimeBits || bits > kMaxSafePrimeBits) return false;
  SafePrimeDraw draw(bits);
  for (;;) {
    switch (draw.Try(prime)) {
      case SafePrimeDraw::Outcome::Accepted:
        return true;
      case SafePrimeDraw::Outcome::Failed:
        return false;
      case SafePrimeDraw::Outcome::Rejected:
        break;
    }
  }
}

}  // namespace veltrum
