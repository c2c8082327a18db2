// The text reader and the three writers, against GMP's decimal text.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "api_objects.h"
#include "test_support.h"

namespace veltrum::test {
namespace {

struct ParseCase {
  const char* text;
  const char* value;
};

TEST(VeltrumText, ReadsSignsSeparatorsAndStopsAtOtherCharacters) {
  const ParseCase cases[] = {
      {"", "0"},
      {"   \r\n\t,", "0"},
      {"-", "0"},
      {"+", "0"},
      {"-0", "0"},
      {"- 000", "0"},
      {"abc", "0"},
      {"\n\tPlease input an integer ...", "0"},
      {"7", "7"},
      {"+42", "42"},
      {"  -12 345,678\r\n90", "-1234567890"},
      {"1,000,000", "1000000"},
      {"000000000000000000123", "123"},
      {"12a34", "12"},
      {"1 - 2", "1"},
      {"--5", "0"},
      {"-\r\n 5", "-5"},
      {"98765 43210\r\n12345 67890", "98765432101234567890"},
  };
  Dec d;
  for (const ParseCase& c : cases) {
    VD_set_strA(d.get(), "999");  // the old value must not survive
    VD_set_strA(d.get(), c.text);
    EXPECT_EQ(d.Text(), c.value) << "text: \"" << c.text << "\"";
  }
  VD_set_strA(d.get(), "5");
  VD_set_strA(d.get(), nullptr);
  EXPECT_EQ(d.Text(), "0");
}

TEST(VeltrumText, PlainAndGroupedTextsReadBackForEveryLength) {
  VELTRUM_TRACE_SEED();
  auto rng = SeededRandom("PlainAndGroupedTextsReadBackForEveryLength");
  Dec d, back;
  for (unsigned digits = 1; digits <= 1300; digits += digits < 60 ? 1 : 37) {
    mpz_class v = RandomDigits(rng, digits);
    if (rng() & 1) v = -v;
    d.Set(v);
    ASSERT_EQ(d.Text(), v.get_str()) << digits << " digits";
    ASSERT_EQ(VD_getDigits(d.get()), digits);

    std::string grouped = d.Text(8);
    VD_set_strA(back.get(), grouped.c_str());
    ASSERT_EQ(back.Value(), v) << grouped;
  }
}

// Groups of five from the least significant digit, five groups to a line.
TEST(VeltrumText, GroupedLayout) {
  const ParseCase cases[] = {
      {"0", "0"},
      {"-7", "-7"},
      {"12345", "12345"},
      {"123456", "1 23456"},
      {"1234567890123456789012345", "12345 67890 12345 67890 12345"},
      {"-11234567890123456789012345", "-1\r\n12345 67890 12345 67890 12345"},
      {"123456789012345678901234567890123456789012345678901",
       "1\r\n23456 78901 23456 78901 23456\r\n78901 23456 78901 23456 78901"},
  };
  Dec d;
  for (const ParseCase& c : cases) {
    VD_set_strA(d.get(), c.text);
    EXPECT_EQ(d.Text(8), c.value) << c.text;
  }
  // A 1024-digit number: 41 lines of at most 29 characters.
  auto rng = SeededRandom("GroupedLayout");
  d.Set(RandomDigits(rng, 1024));
  std::string text = d.Text(8);
  // One to five space-separated groups of digits, all of five but the first.
  auto well_formed = [](const std::string& line) {
    std::istringstream in(line);
    std::string group;
    size_t count = 0;
    while (in >> group) {
      bool digits = group.find_first_not_of("0123456789") == std::string::npos;
      if (!digits || group.size() > 5 || (count > 0 && group.size() != 5)) return false;
      ++count;
    }
    return count >= 1 && count <= 5 && line.find("  ") == std::string::npos;
  };
  size_t lines = 0, start = 0;
  for (;;) {
    size_t end = text.find("\r\n", start);
    std::string one =
        text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    EXPECT_TRUE(well_formed(one)) << one;
    EXPECT_LE(one.size(), 29u);
    ++lines;
    if (end == std::string::npos) break;
    start = end + 2;
  }
  EXPECT_EQ(lines, 41u);
}

TEST(VeltrumText, DeltaTextCarriesItsSign) {
  const ParseCase cases[] = {
      {"0", "0"}, {"2", "+2"}, {"-2", "-2"}, {"-1234567890123", "-1234567890123"}};
  Dec d;
  for (const ParseCase& c : cases) {
    VD_set_strA(d.get(), c.text);
    EXPECT_EQ(d.Text(12), c.value);
  }
}

// The library keeps a number in words of nine decimal digits; every word
// but the leading one is written with its leading zeros. Values whose inner
// words are 0 (10^9, 10^18 + 7, 10^1023 + 12345) or 999,999,999, reached by
// every route that sets a decimal (its text, the binary conversion, a sum
// that carries, a shift), in every layout, against GMP's digits.
std::string ReferenceGrouped(const mpz_class& v) {
  const std::string digits = mpz_class(abs(v)).get_str();
  std::string text = v < 0 ? "-" : "";
  const size_t groups = (digits.size() + 4) / 5;
  for (size_t g = 0; g < groups; ++g) {  // g groups written so far
    const size_t end = digits.size() - (groups - 1 - g) * 5;
    text += digits.substr(g == 0 ? 0 : end - 5, g == 0 ? end : 5);
    const size_t after = groups - 1 - g;  // groups still to come
    if (after != 0) text += after % 5 == 0 ? "\r\n" : " ";
  }
  return text;
}

void ExpectEveryLayout(const Dec& d, const mpz_class& v, const char* route) {
  SCOPED_TRACE(std::string(route) + ": " + v.get_str());
  const std::string plain = v.get_str();
  ASSERT_EQ(d.Text(0), plain);
  ASSERT_EQ(d.Text(1), plain);
  ASSERT_EQ(d.Text(12), v > 0 ? "+" + plain : plain);
  ASSERT_EQ(d.Text(8), ReferenceGrouped(v));
  ASSERT_EQ(VD_getDigits(d.get()), mpz_class(abs(v)).get_str().size());
}

void ExpectEveryRoute(const mpz_class& v) {
  Dec d(v);
  ExpectEveryLayout(d, v, "text");
  Bin b(v);
  VD_set_hx(d.get(), b.get());
  ExpectEveryLayout(d, v, "from binary");
  Dec below(v - 1), one(mpz_class(1));
  VD_add(d.get(), below.get(), one.get());
  ExpectEveryLayout(d, v, "sum");
  Dec above(v * 1000 + (v < 0 ? -987 : 987));
  VD_decRShift(above.get(), 3);
  ExpectEveryLayout(above, v, "shift");
}

TEST(VeltrumText, InnerZeroAndFullWordsInEveryLayoutMatchGmp) {
  const mpz_class ten = 10;
  auto pow10 = [&](unsigned k) {
    mpz_class p;
    mpz_pow_ui(p.get_mpz_t(), ten.get_mpz_t(), k);
    return p;
  };
  std::vector<mpz_class> values = {pow10(9),
                                   pow10(18) + 7,
                                   pow10(1023) + 12345,
                                   pow10(1023) - 1,
                                   pow10(27) - pow10(9),
                                   pow10(18) * 999999999 + 999999999,
                                   2 * pow10(36) + pow10(18)};
  // Around 10^(9k): all inner words 0, or all 999,999,999, for every word count.
  for (unsigned k = 1; 9 * k <= 1035; ++k) {
    for (const long s : {0L, 1L, 99999999L, 100000000L, 999999999L})
      values.push_back(pow10(9 * k) + s);
    values.push_back(pow10(9 * k) - 1);
    values.push_back(pow10(9 * k) - pow10(9 * k - 9));
  }
  // Every pattern of five words drawn from 0, 1, 10^8 and 999,999,999.
  const unsigned long words[] = {0, 1, 100000000, 999999999};
  for (unsigned pattern = 0; pattern < 4 * 4 * 4 * 4; ++pattern) {
    mpz_class v = 7;
    for (unsigned w = 0, rest = pattern; w < 4; ++w, rest /= 4)
      v = v * 1000000000 + words[rest % 4];
    values.push_back(v * 1000000000 + 5);
  }
  for (const mpz_class& v : values) {
    ExpectEveryRoute(v);
    ExpectEveryRoute(-v);
    if (HasFatalFailure()) return;
  }
}

// A text stays valid until the next text of the same object, whatever
// happens to other objects or to the value.
TEST(VeltrumText, ReturnedTextOutlivesValueChangesAndOtherObjects) {
  Dec a, b;
  VD_set_strA(a.get(), "-123");
  const char* text = VD_getStrA(a.get(), 12, 0);
  VD_set_strA(b.get(), "456");
  VD_getStrA(b.get(), 8, 0);
  VD_set_strA(a.get(), "789");
  EXPECT_STREQ(text, "-123");
}

}  // namespace
}  // namespace veltrum::test
