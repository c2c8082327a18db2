// Handles that are not live objects, the version text and the stopwatch.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "api_objects.h"
#include "test_support.h"

namespace veltrum::test {
namespace {

// Null, deleted and wrong-kind handles are ignored by every function.
TEST(VeltrumObjects, CallsOnDeadOrForeignHandlesDoNothing) {
  DecimalInteger dead_d = VD_new();
  BinaryInteger dead_b = VB_new();
  VD_delete(dead_d);
  VB_delete(dead_b);
  Dec d(mpz_class(5));  // may reuse the memory of the deleted objects
  Bin b(mpz_class(9));
  auto wrong_d = reinterpret_cast<DecimalInteger>(b.get());
  auto wrong_b = reinterpret_cast<BinaryInteger>(d.get());
  for (DecimalInteger bad : {static_cast<DecimalInteger>(nullptr), dead_d, wrong_d}) {
    VD_set_strA(bad, "12");
    VD_abs(bad);
    VD_decRShift(bad, 1);
    EXPECT_EQ(VD_getDigits(bad), 0u);
    EXPECT_STREQ(VD_getStrA(bad, 8, 0), "");
    VD_add(bad, d.get(), d.get());
    VD_add(d.get(), bad, d.get());
    VD_set_hx(bad, b.get());
    VB_set_hi(b.get(), bad);
    VD_delete(bad);
  }
  for (BinaryInteger bad : {static_cast<BinaryInteger>(nullptr), dead_b, wrong_b}) {
    EXPECT_EQ(VB_getBits(bad), 0u);
    VB_swap(bad, b.get());
    VB_generatePrime(bad, 64);
    VB_nextPrime(bad, b.get());
    VB_nextPrime(b.get(), bad);
    VB_previousPrime(b.get(), bad);
    VB_sub(b.get(), bad, b.get());
    VD_set_hx(d.get(), bad);
    VB_delete(bad);
  }
  EXPECT_EQ(d.Value(), 5);
  EXPECT_EQ(b.Value(), 9);
}

TEST(VeltrumObjects, NewObjectsHoldZero) {
  Dec d;
  Bin b;
  EXPECT_EQ(d.Text(8), "0");
  EXPECT_EQ(VD_getDigits(d.get()), 1u);
  EXPECT_EQ(VB_getBits(b.get()), 0u);
  EXPECT_EQ(b.Value(), 0);
}

TEST(VeltrumObjects, VersionText) {
  EXPECT_EQ(std::string(VL_getVerA()).rfind("Veltrum V6.", 0), 0u) << VL_getVerA();
}

uint64_t ReadingMicroseconds() {
  return std::stoull(VL_getTimerStrA(0));
}

// Only enabled spans count; reset sets the reading; the text of code 3 has
// six decimals.
TEST(VeltrumStopwatch, CountsEnabledSpansOnly) {
  using namespace std::chrono_literals;
  VL_resetTimer(0, 1);
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(ReadingMicroseconds(), 0u);
  VL_enableTimer(1);
  std::this_thread::sleep_for(30ms);
  VL_enableTimer(0);
  uint64_t first = ReadingMicroseconds();
  EXPECT_GE(first, 30000u);
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(ReadingMicroseconds(), first);
  char expected[40];
  std::snprintf(expected, sizeof expected, "%u.%06u s", static_cast<unsigned>(first / 1000000),
                static_cast<unsigned>(first % 1000000));
  EXPECT_STREQ(VL_getTimerStrA(3), expected);
  VL_enableTimer(1);
  VL_resetTimer(0, 0);  // clears, keeps running
  std::this_thread::sleep_for(10ms);
  EXPECT_GE(ReadingMicroseconds(), 10000u);
  VL_resetTimer(7000000, 0);  // a set reading, the span restarted from it
  VL_enableTimer(0);
  EXPECT_GE(ReadingMicroseconds(), 7000000u);
  EXPECT_LT(ReadingMicroseconds(), 8000000u);
  VL_resetTimer(2500000, 1);
  EXPECT_STREQ(VL_getTimerStrA(3), "2.500000 s");
  VL_resetTimer(0, 1);
  EXPECT_STREQ(VL_getTimerStrA(3), "0.000000 s");
}

// Another thread reads the running stopwatch: its readings never go back and
// each thread keeps its own text.
TEST(VeltrumStopwatch, ReadFromAnotherThreadWhileRunning) {
  VL_resetTimer(0, 1);
  VL_enableTimer(1);
  std::atomic<bool> done{false};
  std::atomic<int> failures{0};
  std::thread reader([&] {
    uint64_t last = 0;
    while (!done) {
      uint64_t now = ReadingMicroseconds();
      if (now < last) ++failures;
      last = now;
    }
  });
  const char* mine = VL_getTimerStrA(3);
  std::string before = mine;
  Bin n(mpz_class(1) << 600), p;
  VB_nextPrime(p.get(), n.get());
  done = true;
  reader.join();
  VL_enableTimer(0);
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(std::string(mine), before);  // untouched by the reader's calls
  VL_resetTimer(0, 1);
}

}  // namespace
}  // namespace veltrum::test
