// Tests of the decimal text of 32-bit numbers: FormatThousands, WriteNumber
// and the digit writers, on known values and on random numbers of every
// length against std::to_string.
#include <gtest/gtest.h>

#include <charconv>
#include <string>

#include "tests/test_support.h"
#include "text/decimal_format.h"

namespace taravel {
namespace {

std::string Plain(uint32_t value) {
  return std::to_string(value);
}

// Commas every three digits from the right, built from the plain digits.
std::string Written(uint32_t value) {
  // Sixteen bytes hold the ten digits of the largest uint32_t. WriteNumber advances cursor past
  // what it wrote, so cursor - buffer is the length, which must equal the plain decimal length.
  char buffer[16] = {};
  char* cursor = buffer;
  WriteNumber(value, cursor);
  EXPECT_EQ(cursor - buffer, static_cast<std::ptrdiff_t>(Plain(value).size())) << value;
  return std::string(buffer, cursor);
}

TEST(FormatThousands, KnownValues) {
  const std::pair<uint32_t, const char*> cases[] = {{0, "0"},
                                                    {7, "7"},
                                                    {9, "9"},
                                                    {10, "10"},
                                                    {999, "999"},
                                                    {1000, "1,000"},
                                                    {999999, "999,999"},
                                                    {1000000, "1,000,000"},
                                                    {1234567, "1,234,567"},
                                                    {1000000000, "1,000,000,000"},
                                                    {4294967295u, "4,294,967,295"}};
  for (auto [value, text] : cases)
    EXPECT_STREQ(FormatThousands(value), text);
}

// FormatThousands writes into one shared text. After a second call, the pointer from the first
// call reads the changed bytes: "1,234,567" becomes "1,234,005".
TEST(FormatThousands, ResultsShareOneText) {
  const char* first = FormatThousands(1234567);
  FormatThousands(5);
  EXPECT_STREQ(first, "1,234,005");
}

TEST(WriteNumber, KnownValues) {
  EXPECT_EQ(Written(1), "1");
  EXPECT_EQ(Written(10000), "10000");
  EXPECT_EQ(Written(4294967295u), "4294967295");
}

TEST(DigitWriters, WriteLeadingZerosForShortNumbers) {
  // After SplitLimbs(7, 10000), entry 3 of DigitWriters writes three digits, padding 7 with
  // leading zeros.
  SplitLimbs(7, 10000);
  char buffer[4] = {};
  char* cursor = buffer;
  DigitWriters[3](&cursor);
  EXPECT_EQ(std::string(buffer, cursor), "007");
}

TEST(DecimalFormat, RandomNumbersOfEveryLength) {
  TARAVEL_TRACE_SEED();
  auto rng = test::SeededRandom("DecimalFormat.RandomNumbersOfEveryLength");
  for (int i = 0; i < 20000; ++i) {
    // The digit count cycles through 1..10, so each length gets 2000 numbers.
    const uint32_t digits = 1 + i % 10;
    // The low bound is 10^(digits-1), except 1 for a single digit, which leaves 0 out. For
    // example, i=2 gives three digits and the range [100, 999].
    const uint32_t low =
        digits == 1 ? 1 : static_cast<uint32_t>(std::stoull("1" + std::string(digits - 1, '0')));
    // For ten digits, low * 10 - 1 would overflow uint32_t, so the top is the largest uint32_t,
    // 4294967295.
    const uint32_t high = digits == 10 ? 4294967295u : low * 10 - 1;
    const uint32_t value = test::Uniform(rng, low, high);
    ASSERT_EQ(Written(value), Plain(value));
    ASSERT_EQ(FormatThousands(value), test::Grouped(value));
  }
}

}  // namespace
}  // namespace taravel
