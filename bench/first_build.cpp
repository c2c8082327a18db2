// One InitPrimeTables in a fresh process, as a program starts: prints its
// wall time and the page faults it takes. With the argument "touched" the
// tables are written once before the call, which separates the cost of the
// first touch of their memory from the build itself. run-engine-bench.sh runs
// it a number of times in new processes and prints the medians.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstring>

#include "engine/engine_tables.h"
#include "engine/wheel_sieve.h"

int main(int argc, char** argv) {
  using namespace taravel;
  const bool touched = argc > 1 && std::strcmp(argv[1], "touched") == 0;
  const auto start = std::chrono::steady_clock::now();
  if (touched) {
    std::memset(SmallPrimes, 0, sizeof SmallPrimes);
    std::memset(TopPrimes, 0, sizeof TopPrimes);
    std::memset(PhiTable, 0, sizeof PhiTable);
    std::memset(CoprimeTurns, 0, sizeof CoprimeTurns);
    std::memset(DigitQuads, 0, sizeof DigitQuads);
    std::memset(WheelSteps, 0, sizeof WheelSteps);
  }
  const auto before = std::chrono::steady_clock::now();
  rusage usageBefore, usageAfter;
  getrusage(RUSAGE_SELF, &usageBefore);
  InitPrimeTables();
  const auto after = std::chrono::steady_clock::now();
  getrusage(RUSAGE_SELF, &usageAfter);
  const std::chrono::duration<double, std::milli> touch = before - start, build = after - before;
  std::printf("%.3f %.3f %ld %u\n", touch.count(), build.count(),
              usageAfter.ru_minflt - usageBefore.ru_minflt, TablesComplete);
  return TablesComplete ? 0 : 1;
}
