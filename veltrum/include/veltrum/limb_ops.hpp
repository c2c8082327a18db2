// The limb primitives that the rest of the library is built from: sums and
// differences of limb arrays with their carry or borrow (AddN, SubN and
// their one-limb tails), written once here and called everywhere else; and
// a three-limb sum of word products for the column loops of Montgomery
// multiplication; and -1 / n modulo the word size, Montgomery's REDC
// multiplier. Written as a double-width sum plus a carry count, GCC and
// Clang compile each step to one multiplication and an add, add-with-carry,
// add-with-carry chain, on x86-64 and on i686 alike (intrinsics for the
// carries made no difference there, so none are used).
#pragma once
#include <cstddef>

#include "veltrum/limb.hpp"

namespace veltrum {

// r = a + b + carry over k limbs; returns the carry out (0 or 1). r may be
// a or b.
inline Limb AddN(Limb* r, const Limb* a, const Limb* b, size_t k, Limb carry = 0) {
  for (size_t i = 0; i < k; ++i) {
    Wide s = static_cast<Wide>(a[i]) + b[i] + carry;
    r[i] = Low(s);
    carry = High(s);
  }
  return carry;
}

// r = a - b - borrow over k limbs; returns the borrow out (0 or 1). r may be
// a or b.
inline Limb SubN(Limb* r, const Limb* a, const Limb* b, size_t k, Limb borrow = 0) {
  for (size_t i = 0; i < k; ++i) {
    Wide d = static_cast<Wide>(a[i]) - b[i] - borrow;
    r[i] = Low(d);
    borrow = High(d) != 0 ? 1 : 0;
  }
  return borrow;
}

// r = a + carry over k limbs (the tail of a sum whose other operand ended);
// returns the carry out.
inline Limb AddCarry(Limb* r, const Limb* a, size_t k, Limb carry) {
  for (size_t i = 0; i < k; ++i) {
    r[i] = a[i] + carry;
    carry = r[i] < carry ? 1 : 0;
  }
  return carry;
}

// r = a - borrow over k limbs; returns the borrow out.
inline Limb SubBorrow(Limb* r, const Limb* a, size_t k, Limb borrow) {
  for (size_t i = 0; i < k; ++i) {
    const Limb old = a[i];
    r[i] = old - borrow;
    borrow = old < borrow ? 1 : 0;
  }
  return borrow;
}

// -1 / n mod 2^w for odd n by Newton's iteration: each step doubles the
// correct bits (3 to start with, 192 after six steps).
template <typename Word>
Word NegativeInverse(Word n) {
  Word x = n;
  for (int i = 0; i < 6; ++i)
    x *= 2 - n * x;
  return static_cast<Word>(0) - x;
}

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
