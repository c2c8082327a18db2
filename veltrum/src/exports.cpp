// The exported C interface: handle checks, aliasing-safe value updates and
// the texts each object keeps. No exception leaves a call; a call that runs
// out of memory leaves its target unchanged.
#include <cstdint>
#include <cstdio>
#include <new>
#include <string>
#include <utility>

#include "handle_registry.h"
#include "stopwatch.h"
#include "veltrum.h"
#include "veltrum/base_conversion.hpp"
#include "veltrum/decimal.hpp"
#include "veltrum/decimal_text.hpp"
#include "veltrum/natural.hpp"
#include "veltrum/prime_search.hpp"
#include "veltrum/random_prime.hpp"

// The object behind a DecimalInteger handle. The pointer VD_getStrA returns comes from `text`, so
// it stays usable until the next VD_getStrA on the same object or its deletion.
struct VeltrumDecimal {
  veltrum::Decimal value;
  std::string text;  // the last text of VD_getStrA
};

// A sign-magnitude value. Each update below clears `negative` whenever the magnitude is empty, so
// zero has one form.
struct VeltrumBinary {
  bool negative = false;
  veltrum::Natural magnitude;
};

namespace {

using veltrum::ObjectKind;

// Every entry point below checks this result for null before touching the object, and does nothing
// otherwise.
VeltrumDecimal* Live(DecimalInteger d) {
  return static_cast<VeltrumDecimal*>(
      veltrum::FindObject(reinterpret_cast<uintptr_t>(d), ObjectKind::kDecimal));
}
VeltrumBinary* Live(BinaryInteger b) {
  return static_cast<VeltrumBinary*>(
      veltrum::FindObject(reinterpret_cast<uintptr_t>(b), ObjectKind::kBinary));
}

// A new object under a new handle; null when memory runs out.
template <typename Object, typename Handle>
Handle NewObject(ObjectKind kind) {
  // The nothrow form returns null on failure instead of throwing, so no exception crosses the C
  // interface.
  Object* object = new (std::nothrow) Object;
  if (object == nullptr) return nullptr;
  uintptr_t handle = veltrum::RegisterObject(object, kind);
  // A zero handle means registration failed. The object is then freed here, because no handle will
  // ever reach it.
  if (handle == 0) {
    delete object;
    return nullptr;
  }
  return reinterpret_cast<Handle>(handle);
}

// Runs `body`, turning an exception (only std::bad_alloc is possible) into
// "nothing done".
template <typename Body>
void Guarded(Body body) {
  // Callers build each new value fully before the final assignment inside `body`, so a throw
  // leaves the target as it was.
  try {
    body();
  } catch (...) {
  }
}

// If storing the text fails, the stored text is emptied instead, so a readable C string is still
// returned.
const char* StoreText(VeltrumDecimal* d, std::string text) {
  try {
    d->text = std::move(text);
  } catch (...) {
    d->text.clear();
  }
  return d->text.c_str();
}

}  // namespace

extern "C" {

const char* VELTRUM_CALL VL_getVerA(void) {
  return "Veltrum V6.0";
}

void VELTRUM_CALL VL_enableTimer(int on) {
  veltrum::StopwatchEnable(on != 0);
}

void VELTRUM_CALL VL_resetTimer(unsigned int microseconds, int stop) {
  veltrum::StopwatchReset(microseconds, stop != 0);
}

const char* VELTRUM_CALL VL_getTimerStrA(int code) {
  // Each thread has its own buffer, kept until that thread's next call. Code 3 formats 1234567
  // microseconds as "1.234567 s"; other codes give "1234567". Forty characters hold 20 digits plus
  // the suffix.
  thread_local char text[40];
  unsigned long long us = veltrum::StopwatchMicroseconds();
  if (code == 3) {
    std::snprintf(text, sizeof text, "%llu.%06llu s", us / 1000000, us % 1000000);
  } else {
    std::snprintf(text, sizeof text, "%llu", us);
  }
  return text;
}

DecimalInteger VELTRUM_CALL VD_new(void) {
  return NewObject<VeltrumDecimal, DecimalInteger>(ObjectKind::kDecimal);
}

// Deleting a null pointer does nothing, so a null result from unregistering frees nothing.
void VELTRUM_CALL VD_delete(DecimalInteger d) {
  delete static_cast<VeltrumDecimal*>(
      veltrum::UnregisterObject(reinterpret_cast<uintptr_t>(d), ObjectKind::kDecimal));
}

BinaryInteger VELTRUM_CALL VB_new(void) {
  return NewObject<VeltrumBinary, BinaryInteger>(ObjectKind::kBinary);
}

void VELTRUM_CALL VB_delete(BinaryInteger b) {
  delete static_cast<VeltrumBinary*>(
      veltrum::UnregisterObject(reinterpret_cast<uintptr_t>(b), ObjectKind::kBinary));
}

// The parsed value replaces the old one only after ParseDecimal returns.
void VELTRUM_CALL VD_set_strA(DecimalInteger d, const char* text) {
  if (VeltrumDecimal* target = Live(d))
    Guarded([&] { target->value = veltrum::ParseDecimal(text); });
}

void VELTRUM_CALL VD_abs(DecimalInteger d) {
  if (VeltrumDecimal* target = Live(d)) target->value.negative = false;
}

// A dead handle reads as 0 digits.
unsigned int VELTRUM_CALL VD_getDigits(DecimalInteger d) {
  VeltrumDecimal* target = Live(d);
  return target ? static_cast<unsigned int>(veltrum::DigitCount(target->value)) : 0;
}

void VELTRUM_CALL VD_decRShift(DecimalInteger d, unsigned int n) {
  if (VeltrumDecimal* target = Live(d)) veltrum::DropLowDigits(target->value, n);
}

// `d` may be `a` or `b`: Sum builds its result from both operands before the assignment, so
// VD_add(d, d, d) doubles d.
void VELTRUM_CALL VD_add(DecimalInteger d, DecimalInteger a, DecimalInteger b) {
  VeltrumDecimal *target = Live(d), *x = Live(a), *y = Live(b);
  if (target && x && y) Guarded([&] { target->value = veltrum::Sum(x->value, y->value); });
}

void VELTRUM_CALL VD_set_hx(DecimalInteger d, BinaryInteger b) {
  VeltrumDecimal* target = Live(d);
  VeltrumBinary* source = Live(b);
  if (target && source) {
    // The value is built and normalized in a local and moved in last, so an exception leaves
    // `target` unchanged.
    Guarded([&] {
      veltrum::Decimal value;
      value.words = veltrum::ToDecimalWords(source->magnitude);
      value.negative = source->negative;
      veltrum::Normalize(value);
      target->value = std::move(value);
    });
  }
}

// Code 8 gives grouped text, 12 signed text, and any other code plain text. A dead handle gets a
// static empty string instead of stored text.
const char* VELTRUM_CALL VD_getStrA(DecimalInteger d, int code, int /*reserved*/) {
  VeltrumDecimal* target = Live(d);
  if (!target) return "";
  try {
    switch (code) {
      case 8:
        return StoreText(target, veltrum::GroupedText(target->value));
      case 12:
        return StoreText(target, veltrum::SignedText(target->value));
      default:
        return StoreText(target, veltrum::PlainText(target->value));
    }
  } catch (...) {
    return StoreText(target, std::string());
  }
}

void VELTRUM_CALL VB_set_hi(BinaryInteger b, DecimalInteger d) {
  VeltrumBinary* target = Live(b);
  VeltrumDecimal* source = Live(d);
  if (target && source) {
    Guarded([&] {
      target->magnitude = veltrum::ToNatural(source->value.words);
      // A sign is kept only with a nonzero magnitude, so a zero never ends up negative.
      target->negative = source->value.negative && !target->magnitude.empty();
    });
  }
}

unsigned int VELTRUM_CALL VB_getBits(BinaryInteger b) {
  VeltrumBinary* target = Live(b);
  return target ? static_cast<unsigned int>(veltrum::BitLength(target->magnitude)) : 0;
}

void VELTRUM_CALL VB_swap(BinaryInteger b1, BinaryInteger b2) {
  VeltrumBinary *x = Live(b1), *y = Live(b2);
  // Swapping an object with itself is skipped.
  if (x && y && x != y) {
    std::swap(x->negative, y->negative);
    x->magnitude.swap(y->magnitude);
  }
}

void VELTRUM_CALL VB_generatePrime(BinaryInteger b, unsigned int bits) {
  VeltrumBinary* target = Live(b);
  if (!target) return;
  Guarded([&] {
    veltrum::Natural prime;
    // When RandomPrime fails, the result is zero rather than a partial value.
    if (!veltrum::RandomPrime(bits, prime)) prime.clear();
    target->magnitude = std::move(prime);
    target->negative = false;
  });
}

void VELTRUM_CALL VB_nextPrime(BinaryInteger b1, BinaryInteger b2) {
  VeltrumBinary *target = Live(b1), *source = Live(b2);
  if (!target || !source) return;
  Guarded([&] {
    // Any negative source gives 2.
    veltrum::Natural prime =
        source->negative ? veltrum::FromU64(2) : veltrum::NextPrime(source->magnitude);
    target->magnitude = std::move(prime);
    target->negative = false;
  });
}

void VELTRUM_CALL VB_previousPrime(BinaryInteger b1, BinaryInteger b2) {
  VeltrumBinary *target = Live(b1), *source = Live(b2);
  if (!target || !source) return;
  Guarded([&] {
    veltrum::Natural prime;
    // A negative source, or a failed PreviousPrime, gives zero.
    if (source->negative || !veltrum::PreviousPrime(source->magnitude, prime)) prime.clear();
    target->magnitude = std::move(prime);
    target->negative = false;
  });
}

void VELTRUM_CALL VB_sub(BinaryInteger b, BinaryInteger x, BinaryInteger y) {
  VeltrumBinary *target = Live(b), *left = Live(x), *right = Live(y);
  if (!target || !left || !right) return;
  Guarded([&] {
    // x - y = x + (-y): add magnitudes when the signs differ, else subtract
    // the smaller magnitude from the larger.
    bool right_negative = !right->negative;
    // The difference is built in a local, so `b` may be `x` or `y`. For example, with x = 3 and y
    // = 5 the signs differ from the negated y, 3 < 5, and the result is magnitude 2, negative,
    // that is -2. With x = -3 and y = 5 the magnitudes add to -8.
    VeltrumBinary result;
    if (left->negative == right_negative) {
      result.magnitude = veltrum::Add(left->magnitude, right->magnitude);
      result.negative = left->negative;
    } else if (veltrum::Compare(left->magnitude, right->magnitude) >= 0) {
      result.magnitude = veltrum::Sub(left->magnitude, right->magnitude);
      result.negative = left->negative;
    } else {
      result.magnitude = veltrum::Sub(right->magnitude, left->magnitude);
      result.negative = right_negative;
    }
    // Equal operands, such as 5 - 5, leave an empty magnitude; this clears its sign.
    if (result.magnitude.empty()) result.negative = false;
    *target = std::move(result);
  });
}

}  // extern "C"
