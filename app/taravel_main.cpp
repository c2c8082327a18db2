// Temporary driver: counts the primes of [MIN, MAX].
#include <cstdio>
#include <cstdlib>

#include "engine/engine_tables.h"
#include "engine/range_query.h"

int main(int argc, char** argv) {
  using namespace taravel;
  // QueryRange reads the prime tables, so they are built and checked before any argument is read.
  InitPrimeTables();
  if (!TablesComplete) {
    std::fprintf(stderr, "taravel: the prime tables could not be built\n");
    return 1;
  }
  // Missing arguments default to [1, 1000000]; each given value is read in base 10 and cut to 32
  // bits.
  const uint32_t min = argc > 1 ? static_cast<uint32_t>(std::strtoul(argv[1], nullptr, 10)) : 1;
  const uint32_t max =
      argc > 2 ? static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10)) : 1000000;
  std::printf("%u\n", QueryRange(min, max));
  return 0;
}
