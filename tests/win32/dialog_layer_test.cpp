// The dialog layer's number parsing: every text that is not a plain unsigned
// decimal number up to 4294967295 is refused, never wrapped.
#include <gtest/gtest.h>

#include <cstdint>

#include "win32/dialog.h"

namespace {

TEST(ParseUnsigned32Test, AcceptsPlainDecimalsUpTo4294967295) {
  struct Case {
    const char* text;
    uint32_t value;
  };
  for (const Case& c : {Case{"0", 0}, Case{"7", 7}, Case{"1000000", 1000000},
                        Case{"4294967295", 4294967295u}, Case{"0004294967295", 4294967295u},
                        Case{"00000000000000000000012", 12}, Case{" 42\t", 42}}) {
    uint32_t value = 99;
    EXPECT_TRUE(win::ParseUnsigned32(c.text, value)) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
}

TEST(ParseUnsigned32Test, RefusesEverythingElseAndLeavesTheValue) {
  for (const char* text :
       {"", " ", "4294967296", "4294967300", "9999999999", "18446744073709551616", "42949672950",
        "-1", "+5", "12x4", "1 2", "0x10", "1,000", "1.5", "٣"}) {
    uint32_t value = 99;
    EXPECT_FALSE(win::ParseUnsigned32(text, value)) << text;
    EXPECT_EQ(value, 99u) << text;
  }
}

}  // namespace
