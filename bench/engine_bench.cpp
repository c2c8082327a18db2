// Engine benchmarks, each measured side by side with a peer library in the
// same binary and the same run:
//   InitPrimeTables        the whole start-up build (goal: within 1 ms);
//   pi(x)                  QueryRange(0, x) and LehmerPi(x) against
//                          primecount::pi(x), for x spread over 32 bits;
//   sieved stretch         SieveSegment over consecutive 90000-number
//                          segments, and CountStretch (the sieve that
//                          carries each prime from segment to segment),
//                          against primesieve::count_primes.
// Both peers run on one thread (set_num_threads(1): by default both use every
// core); primecount is also measured with its default thread count.
//
// Every case checks its result against the peer before timing. At the end a
// table gives the ratio ours / peer per case, from the medians of the
// repetitions (--benchmark_repetitions=N), or from the single run without.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <primecount.hpp>
#include <primesieve.hpp>
#include <string>
#include <tuple>
#include <vector>

#include "bench/ratio_reporter.h"
#include "engine/engine_tables.h"
#include "engine/isqrt.h"
#include "engine/prime_counting.h"
#include "engine/range_query.h"
#include "engine/stretch_sieve.h"
#include "engine/wheel_sieve.h"

namespace {

using namespace taravel;
using bench::Comparison;
using bench::RatioReporter;
using bench::Register;

int primecountDefaultThreads = 1;

// --- InitPrimeTables ------------------------------------------------------

// Each call starts from the state the build expects at load: SieveReady = 0,
// so that all 6542 WheelSteps records are rebuilt (BuildWheelSteps returns at
// once while it is set, and the build would look cheaper than it is), and
// QueryState.lo = 0. The build itself leaves lo at 4294875367 and does not
// reset it; a second build with that lo trims the first candidates of every
// segment, loses sieving primes and overruns SmallPrimes.
void BM_InitPrimeTables(benchmark::State& state) {
  for (auto _ : state) {
    SieveReady = 0;
    QueryState.lo = 0;
    InitPrimeTables();
    benchmark::DoNotOptimize(TablesComplete);
  }
  if (!TablesComplete || SieveReady != 1 || SmallPrimes[SmallPrimesCount - 1] != 2643899 ||
      TopPrimes[TopPrimesCount - 1] != 4294967291u)
    state.SkipWithError("tables not built correctly");
}

// --- pi(x) -----------------------------------------------------------------

// Spread over the 32-bit range, none answered by PrimePiLookup, so that
// QueryRange(0, x) takes the LehmerPi path. 4294875366 is the largest x that
// QueryRange ever hands to LehmerPi.
constexpr uint32_t PiPoints[] = {3000017,    12345679,   123456789,  1234567891,
                                 2000000011, 3000000019, 4000000007, 4294875366u};

bool CheckPi(benchmark::State& state, uint32_t x, uint32_t ours) {
  if (PrimePiLookup(x) != -1) {
    state.SkipWithError("x is answered by a table look-up");
    return false;
  }
  if (static_cast<int64_t>(ours) != primecount::pi(x)) {
    state.SkipWithError("pi(x) differs from primecount");
    return false;
  }
  return true;
}

void BM_QueryRange(benchmark::State& state, uint32_t x) {
  if (!CheckPi(state, x, QueryRange(0, x))) return;
  for (auto _ : state)
    benchmark::DoNotOptimize(QueryRange(0, x));
}

void BM_LehmerPi(benchmark::State& state, uint32_t x) {
  if (!CheckPi(state, x, LehmerPi(x))) return;
  for (auto _ : state)
    benchmark::DoNotOptimize(LehmerPi(x));
}

void BM_PrimecountPi(benchmark::State& state, uint32_t x, int threads) {
  primecount::set_num_threads(threads);
  for (auto _ : state)
    benchmark::DoNotOptimize(primecount::pi(x));
  primecount::set_num_threads(1);
}

// --- sieved stretch --------------------------------------------------------

struct Stretch {
  uint32_t lo;  // a multiple of 30
  uint32_t length;
};

// Ten million numbers low, in the middle and at the top of the range, and
// the longest stretch that QueryRange sieves (180000 numbers).
constexpr Stretch Stretches[] = {
    {3000000, 10000000},     {1000000020, 10000000}, {2147483640, 10000000},
    {4284967290u, 10000000}, {2147483640, 180000},
};

// The primes of (lo, hi] by segments of 90000 numbers, as QueryRange
// sieves beyond the tables; lo is a multiple of 30.
uint32_t CountBySegments(uint32_t lo, uint32_t hi) {
  QueryState.lo = lo;
  uint32_t count = 0;
  uint32_t cur = lo;
  uint32_t rootCur = Isqrt(cur);
  while (cur != hi) {
    const uint32_t next = hi - cur > SegmentNumbers ? cur + SegmentNumbers : hi;
    const uint32_t rootNext = Isqrt(next);
    count += SieveSegment(nullptr, cur, next, rootCur, rootNext);
    cur = next;
    rootCur = rootNext;
  }
  return count;
}

void BM_SieveStretch(benchmark::State& state, Stretch s, uint32_t (*count)(uint32_t, uint32_t)) {
  const uint32_t hi = s.lo + s.length;
  if (count(s.lo, hi) != primesieve::count_primes(uint64_t{s.lo} + 1, hi)) {
    state.SkipWithError("count differs from primesieve");
    return;
  }
  for (auto _ : state)
    benchmark::DoNotOptimize(count(s.lo, hi));
  state.SetItemsProcessed(state.iterations() * s.length);
}

void BM_PrimesieveCount(benchmark::State& state, Stretch s) {
  const uint64_t hi = uint64_t{s.lo} + s.length;
  for (auto _ : state)
    benchmark::DoNotOptimize(primesieve::count_primes(uint64_t{s.lo} + 1, hi));
  state.SetItemsProcessed(state.iterations() * s.length);
}

// --- registration and the ratio table --------------------------------------

std::vector<Comparison> comparisons;

void RegisterAll() {
  Register("init/InitPrimeTables", BM_InitPrimeTables)->Unit(benchmark::kMillisecond);

  for (uint32_t x : PiPoints) {
    const std::string arg = "/x:" + std::to_string(x);
    const std::string queryRange = "pi/taravel_QueryRange" + arg;
    const std::string lehmer = "pi/taravel_LehmerPi" + arg;
    const std::string pc1 = "pi/primecount_1thread" + arg;
    const std::string pcDefault =
        "pi/primecount_" + std::to_string(primecountDefaultThreads) + "threads" + arg;
    Register(queryRange, [x](benchmark::State& s) {
      BM_QueryRange(s, x);
    })->Unit(benchmark::kMicrosecond);
    Register(lehmer, [x](benchmark::State& s) {
      BM_LehmerPi(s, x);
    })->Unit(benchmark::kMicrosecond);
    Register(pc1, [x](benchmark::State& s) {
      BM_PrimecountPi(s, x, 1);
    })->Unit(benchmark::kMicrosecond);
    comparisons.push_back(
        {"QueryRange(0,x) / primecount 1 thread", arg.substr(1), queryRange, pc1});
    comparisons.push_back({"LehmerPi(x) / primecount 1 thread", arg.substr(1), lehmer, pc1});
    if (primecountDefaultThreads != 1) {
      Register(pcDefault, [x](benchmark::State& s) {
        BM_PrimecountPi(s, x, primecountDefaultThreads);
      })->Unit(benchmark::kMicrosecond);
      comparisons.push_back(
          {"QueryRange(0,x) / primecount " + std::to_string(primecountDefaultThreads) + " threads",
           arg.substr(1), queryRange, pcDefault});
    }
  }

  for (const Stretch& s : Stretches) {
    const std::string arg = "/lo:" + std::to_string(s.lo) + "/len:" + std::to_string(s.length);
    const std::string ours = "stretch/taravel_SieveSegment" + arg;
    const std::string carried = "stretch/taravel_CountStretch" + arg;
    const std::string peer = "stretch/primesieve_1thread" + arg;
    Register(ours, [s](benchmark::State& st) {
      BM_SieveStretch(st, s, CountBySegments);
    })->Unit(benchmark::kMicrosecond);
    Register(carried, [s](benchmark::State& st) {
      BM_SieveStretch(st, s, taravel::CountStretch);
    })->Unit(benchmark::kMicrosecond);
    Register(peer, [s](benchmark::State& st) {
      BM_PrimesieveCount(st, s);
    })->Unit(benchmark::kMicrosecond);
    comparisons.push_back({"SieveSegment / primesieve 1 thread", arg.substr(1), ours, peer});
    comparisons.push_back({"CountStretch / primesieve 1 thread", arg.substr(1), carried, peer});
  }
}

void PrintRatios(const RatioReporter& reporter) {
  std::printf(
      "\nRatios ours / peer (median of repetitions; < 1 means faster), real and CPU time:\n");
  // Per kind: sums of the logs of both ratios, and their count.
  std::map<std::string, std::tuple<double, double, int>> logSums;
  for (const Comparison& c : comparisons) {
    double ratio, cpu;
    if (!reporter.Ratio(c, &ratio, &cpu)) continue;
    std::printf("  %-40s %-30s %8.2f %8.2f\n", c.kind.c_str(), c.label.c_str(), ratio, cpu);
    auto& [real, cpus, count] = logSums[c.kind];
    real += std::log(ratio);
    cpus += std::log(cpu);
    ++count;
  }
  for (const auto& [kind, sum] : logSums) {
    const auto& [real, cpus, count] = sum;
    std::printf("  %-40s %-30s %8.2f %8.2f\n", kind.c_str(), "geometric mean",
                std::exp(real / count), std::exp(cpus / count));
  }
  if (const RatioReporter::Times* init = reporter.Find("init/InitPrimeTables"))
    std::printf("  InitPrimeTables, repeated full build: %.3f ms real, %.3f ms CPU (goal: 1 ms)\n",
                init->real / 1e6, init->cpu / 1e6);
}

}  // namespace

int main(int argc, char** argv) {
  // The first build in a fresh process, with the tables' pages untouched.
  rusage usageBefore, usageAfter;
  getrusage(RUSAGE_SELF, &usageBefore);
  const auto before = std::chrono::steady_clock::now();
  InitPrimeTables();
  const std::chrono::duration<double, std::milli> first = std::chrono::steady_clock::now() - before;
  getrusage(RUSAGE_SELF, &usageAfter);

  primecountDefaultThreads = primecount::get_num_threads();
  primecount::set_num_threads(1);
  primesieve::set_num_threads(1);

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // The first build also takes the page faults of the tables' memory.
  std::printf(
      "InitPrimeTables, first call in this process: %.2f ms, %ld page faults (tables complete: "
      "%u)\n",
      first.count(), usageAfter.ru_minflt - usageBefore.ru_minflt, TablesComplete);
  std::printf("primecount %s, primesieve %s; primecount default threads: %d\n",
              primecount::primecount_version().c_str(), primesieve::primesieve_version().c_str(),
              primecountDefaultThreads);
  RegisterAll();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintRatios(reporter);
  benchmark::Shutdown();
  return 0;
}
