// Shared helpers of the native tests: a reproducible random source whose seed
// is printed, the independent oracles (primesieve, primecount), a reference
// layout of listings, and comparisons of big texts that report only their
// first difference.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace taravel::test {

// The seed of this run: TARAVEL_TEST_SEED when set, else a fresh one.
// Printed at start-up so that any failure can be replayed.
uint64_t TestSeed();

// A generator seeded from TestSeed() and the test's own name, so that each
// test draws the same numbers whatever runs before it.
std::mt19937_64 SeededRandom(const std::string& testName);

// Uniform in [lo, hi].
uint32_t Uniform(std::mt19937_64& rng, uint32_t lo, uint32_t hi);

// value in decimal with a comma between groups of three digits, built from
// std::to_string.
std::string Grouped(uint32_t value);

// Oracles.
uint64_t OraclePi(uint64_t x);                     // primecount
uint64_t OracleCount(uint64_t min, uint64_t max);  // primes in [min, max]
bool OracleIsPrime(uint64_t n);                    // primesieve

// The listing layout written from its rules, independently of the renderer:
// groups by digit count, a line feed after every n-th number of a group, an
// empty line between groups, and the one- and two-digit primes on one line.
std::string ReferenceListing(const std::vector<uint64_t>& primes, bool lineBreaks);

// Comparisons of texts of any size. A failure names the first differing
// byte, its line and column, both sizes and a short excerpt of each side
// around it; the texts are never printed or diffed whole, so a failing
// comparison of two large texts costs no more memory than the texts
// themselves (gtest's EXPECT_EQ diffs strings line by line, in memory that
// grows with the product of their line counts). Header-only, so that the
// command-line tests can use them without the oracles.
namespace detail {

// Characters of each side shown around the first difference.
constexpr size_t ExcerptBefore = 24, ExcerptAfter = 40;

inline std::string Quoted(std::string_view text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '\n') {
      quoted += "\\n";
    } else if (c == '\r') {
      quoted += "\\r";
    } else if (c == '\t') {
      quoted += "\\t";
    } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
      static constexpr char hex[] = "0123456789abcdef";
      quoted += "\\x";
      quoted += hex[static_cast<unsigned char>(c) >> 4];
      quoted += hex[c & 15];
    } else {
      quoted += c;
    }
  }
  return quoted + "\"";
}

// at: offset of the first difference; line, column: counted from 1; the
// excerpts start at excerptStart (at most ExcerptBefore before at).
inline ::testing::AssertionResult FirstDifference(size_t at, size_t line, size_t column,
                                                  size_t actualSize, size_t expectedSize,
                                                  size_t excerptStart, std::string_view actual,
                                                  std::string_view expected) {
  return ::testing::AssertionFailure()
         << "first difference at byte " << at << " (line " << line << ", column " << column
         << "); sizes " << actualSize << " (actual) and " << expectedSize << " (expected)"
         << "\n  actual   from byte " << excerptStart << ": " << Quoted(actual)
         << "\n  expected from byte " << excerptStart << ": " << Quoted(expected);
}

}  // namespace detail

inline ::testing::AssertionResult SameText(std::string_view actual, std::string_view expected) {
  const size_t common = std::min(actual.size(), expected.size());
  const size_t at = static_cast<size_t>(
      std::mismatch(actual.begin(), actual.begin() + common, expected.begin()).first -
      actual.begin());
  if (at == common && actual.size() == expected.size()) return ::testing::AssertionSuccess();
  const size_t lineStart = actual.substr(0, at).rfind('\n');
  const size_t line =
      1 + static_cast<size_t>(std::count(actual.begin(), actual.begin() + at, '\n'));
  const size_t column = lineStart == std::string_view::npos ? at + 1 : at - lineStart;
  const size_t from = at - std::min(at, detail::ExcerptBefore);
  const size_t length = at - from + detail::ExcerptAfter;
  return detail::FirstDifference(at, line, column, actual.size(), expected.size(), from,
                                 actual.substr(from, length), expected.substr(from, length));
}

// Two files, read side by side in blocks of a fixed size.
inline ::testing::AssertionResult SameFileContent(const std::string& actualPath,
                                                  const std::string& expectedPath) {
  std::ifstream actual(actualPath, std::ios::binary), expected(expectedPath, std::ios::binary);
  if (!actual) return ::testing::AssertionFailure() << "cannot read " << actualPath;
  if (!expected) return ::testing::AssertionFailure() << "cannot read " << expectedPath;
  constexpr size_t Block = 1 << 16;
  std::vector<char> a(Block), e(Block);
  size_t offset = 0, line = 1, lineStart = 0;
  for (;;) {
    actual.read(a.data(), Block);
    expected.read(e.data(), Block);
    const size_t na = static_cast<size_t>(actual.gcount());
    const size_t ne = static_cast<size_t>(expected.gcount());
    const size_t common = std::min(na, ne);
    const size_t i = static_cast<size_t>(
        std::mismatch(a.begin(), a.begin() + common, e.begin()).first - a.begin());
    for (size_t k = 0; k < i; ++k) {
      if (a[k] == '\n') {
        ++line;
        lineStart = offset + k + 1;
      }
    }
    if (i < common || na != ne) {
      const size_t at = offset + i;
      auto sizeOf = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary | std::ios::ate);
        return static_cast<size_t>(in.tellg());
      };
      auto excerpt = [](const std::string& path, size_t from) {
        std::ifstream in(path, std::ios::binary);
        in.seekg(static_cast<std::streamoff>(from));
        std::string text(detail::ExcerptBefore + detail::ExcerptAfter, '\0');
        in.read(text.data(), static_cast<std::streamsize>(text.size()));
        text.resize(static_cast<size_t>(in.gcount()));
        return text;
      };
      const size_t from = at - std::min(at, detail::ExcerptBefore);
      return detail::FirstDifference(at, line, at - lineStart + 1, sizeOf(actualPath),
                                     sizeOf(expectedPath), from, excerpt(actualPath, from),
                                     excerpt(expectedPath, from));
    }
    if (na < Block) return ::testing::AssertionSuccess();
    offset += na;
  }
}

}  // namespace taravel::test

// Adds the seed to every failure message of the enclosing scope.
#define TARAVEL_TRACE_SEED() \
  SCOPED_TRACE("TARAVEL_TEST_SEED=" + std::to_string(::taravel::test::TestSeed()))
