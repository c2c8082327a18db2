// Veltrum's test helpers: the seeded random source, random numbers of a
// given size in bits or digits, and the previous prime by GMP as an oracle.
#include "test_support.h"

#include <cstdlib>
#include <functional>

namespace veltrum::test {

uint64_t TestSeed() {
  static const uint64_t seed = [] {
    if (const char* text = std::getenv("VELTRUM_TEST_SEED")) {
      return static_cast<uint64_t>(std::strtoull(text, nullptr, 10));
    }
    return static_cast<uint64_t>(std::random_device{}()) << 32 | std::random_device{}();
  }();
  return seed;
}

std::mt19937_64 SeededRandom(const std::string& name) {
  std::seed_seq seq{TestSeed(), static_cast<uint64_t>(std::hash<std::string>{}(name))};
  return std::mt19937_64(seq);
}

mpz_class RandomBits(std::mt19937_64& rng, unsigned bits) {
  mpz_class n = 0;
  for (unsigned done = 0; done < bits; done += 64) {
    n <<= 64;
    uint64_t word = rng();
    n += mpz_class(static_cast<unsigned long>(word));
  }
  if (bits % 64 != 0) n >>= 64 - bits % 64;
  mpz_setbit(n.get_mpz_t(), bits - 1);
  return n;
}

mpz_class RandomDigits(std::mt19937_64& rng, unsigned digits) {
  std::string text(digits, '0');
  std::uniform_int_distribution<int> digit(0, 9);
  for (char& c : text)
    c = static_cast<char>('0' + digit(rng));
  text[0] = static_cast<char>('1' + digit(rng) % 9);
  return mpz_class(text);
}

mpz_class OraclePreviousPrime(const mpz_class& n) {
  mpz_class c = n - 1;
  while (mpz_probab_prime_p(c.get_mpz_t(), 25) == 0)
    --c;
  return c;
}

}  // namespace veltrum::test
