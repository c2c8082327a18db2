// A three-limb sum of word products for the column loops of Montgomery
// multiplication. Written as a double-width sum plus a carry count, GCC and
// Clang compile each step to one multiplication and an add, add-with-carry,
// add-with-carry chain, on x86-64 and on i686 alike (intrinsics for the
// carries made no difference there, so none are used).
#pragma once
#include <cstddef>

#include "limb.h"

namespace veltrum {

struct Accumulator {
  Wide low = 0;  // the two low limbs
  Limb high = 0;

  // Adds x[i] y[c - i] for first <= i < end.
  void AddProducts(const Limb* x, const Limb* y, size_t c, size_t first, size_t end) {
    Wide sum = low;
    Limb top = high;
    for (size_t i = first; i < end; ++i) {
      Wide p = static_cast<Wide>(x[i]) * y[c - i];
      sum += p;
      top += sum < p;
    }
    low = sum;
    high = top;
  }
  void Add(Limb x, Limb y) {
    Wide p = static_cast<Wide>(x) * y;
    low += p;
    high += low < p;
  }
  // Adds twice `other` (whose top limb leaves room for the doubling).
  void AddDoubled(const Accumulator& other) {
    Wide doubled = other.low << 1;
    low += doubled;
    high += (low < doubled) + (other.high << 1) + High(other.low >> (kLimbBits - 1));
  }
  Limb Bottom() const { return Low(low); }
  Limb Middle() const { return High(low); }
  // Divides by the limb base: the low limb is done.
  void Shift() {
    low = low >> kLimbBits | static_cast<Wide>(high) << kLimbBits;
    high = 0;
  }
};

}  // namespace veltrum
