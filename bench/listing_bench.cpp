// Listing benchmarks, each measured side by side with a peer in the same
// binary and the same run:
//   render    RenderPrimeList, in bytes of listing per second, against memcpy
//             of a buffer of the same size (chars + 1 bytes); goal: at least
//             40% of memcpy's rate. With and without line breaks.
//   collect   CollectPrimes + FreePrimeList against primesieve's
//             generate_primes into a std::vector<uint32_t> (one thread).
//
// What a render iteration measures: RenderPrimeList alone. QueryRange,
// EstimateOutputSize and CollectPrimes run once per range, before timing. The
// buffer of chars + 1 spaces is allocated and filled once, also before
// timing: the renderer stores only digits, line feeds and the terminator, and
// a repeated rendering of the same request stores them at the same positions,
// so the spaces it relies on are still there at the next iteration (the two
// variants, with and without line breaks, have a buffer each). The memcpy peer
// copies the rendered listing into a second buffer of the same size, touched
// once before timing as well; it reads and writes chars + 1 bytes, while the
// renderer reads 4 bytes per prime and writes chars + 1 bytes.
//
// What a collect iteration measures, on both sides: one allocation of room for
// exactly the primes of the range (CollectPrimes' array; reserve() of the
// vector, with the count known beforehand), filling it, and freeing it
// (FreePrimeList; the vector's destructor). The count comes from QueryRange,
// run once before timing.
//
// Every case checks its result before timing. At the end a table gives the
// ratio ours / peer per case, in real and in CPU time, from the medians of the
// repetitions (--benchmark_repetitions=N), or from the single run without, and
// for the renderer its rate as a share of memcpy's. Interleaving the
// repetitions (--benchmark_enable_random_interleaving=true) spreads the load
// of other processes over both sides of a comparison.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <primesieve.hpp>
#include <string>
#include <vector>

#include "bench/ratio_reporter.h"
#include "engine/engine_tables.h"
#include "engine/prime_list.h"
#include "engine/range_query.h"
#include "text/prime_list_text.h"

namespace {

using namespace taravel;
using bench::Comparison;
using bench::RatioReporter;
using bench::Register;

struct Range {
  uint32_t min;
  uint32_t max;
};

std::string RangeLabel(Range r) {
  char text[32];
  std::snprintf(text, sizeof text, "[%u,%u]", r.min, r.max);
  return text;
}

// --- render ----------------------------------------------------------------

// Low in the range (one- to nine-digit primes, eight groups), ten-digit primes
// sieved into an array, and the top of the range.
constexpr Range RenderRanges[] = {
    {1, 100000000},
    {1000000000, 1100000000},
    {4000000000u, 4294967295u},
};

// One request made ready for rendering: its listing size and its prime list.
// The list is a PrimeListArray for all three ranges; it is kept until the end
// of the process (each range gets its own copy, since the engine holds only
// one array at a time).
struct RenderCase {
  uint32_t chars = 0;
  uint32_t lines = 0;
  QueryStateRecord query{};
  std::vector<uint32_t> primes;
};

std::map<std::string, RenderCase> renderCases;

const RenderCase& PrepareRender(Range r) {
  RenderCase& c = renderCases[RangeLabel(r)];
  if (!c.primes.empty()) return c;
  QueryRange(r.min, r.max);
  EstimateOutputSize(&c.chars, &c.lines);
  const uint32_t count = CollectPrimes();
  c.primes.assign(PrimeList.begin, PrimeList.begin + count);
  FreePrimeList();
  c.query = QueryState;
  return c;
}

// Points the engine at the case's request and list.
void Select(const RenderCase& c) {
  QueryState = c.query;
  PrimeList = {c.primes.data(), c.primes.data() + c.primes.size()};
}

// The listing has exactly chars characters, the expected line count, and
// starts and ends with the first and last primes.
bool CheckListing(const RenderCase& c, const std::vector<char>& text, bool noLineBreaks) {
  if (text[c.chars] != '\0' || std::memchr(text.data(), '\0', c.chars) != nullptr) return false;
  const auto feeds = static_cast<uint32_t>(std::count(text.begin(), text.end(), '\n'));
  if (!noLineBreaks && feeds + 1 != c.lines) return false;
  char digits[16];
  const auto first = std::to_chars(digits, digits + sizeof digits, c.primes.front());
  if (std::memcmp(text.data(), digits, first.ptr - digits) != 0) return false;
  const auto last = std::to_chars(digits, digits + sizeof digits, c.primes.back());
  const size_t n = last.ptr - digits;
  return c.chars >= n && std::memcmp(text.data() + c.chars - n, digits, n) == 0 &&
         (c.chars == n || text[c.chars - n - 1] == ' ' || text[c.chars - n - 1] == '\n');
}

void BM_Render(benchmark::State& state, Range r, bool noLineBreaks) {
  const RenderCase& c = PrepareRender(r);
  Select(c);
  std::vector<char> dst(size_t{c.chars} + 1, ' ');
  RenderPrimeList(dst.data(), noLineBreaks);
  if (!CheckListing(c, dst, noLineBreaks)) {
    state.SkipWithError("listing has the wrong size or ends");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(RenderPrimeList(dst.data(), noLineBreaks));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * dst.size());
  if (!CheckListing(c, dst, noLineBreaks))
    state.SkipWithError("listing changed under repeated rendering");
}

void BM_Memcpy(benchmark::State& state, Range r) {
  const RenderCase& c = PrepareRender(r);
  Select(c);
  std::vector<char> src(size_t{c.chars} + 1, ' ');
  RenderPrimeList(src.data(), false);
  std::vector<char> dst(src.size(), ' ');
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), src.size());
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * src.size());
}

// --- collect ---------------------------------------------------------------

constexpr Range CollectRanges[] = {
    {0, 1000000000},
    {3000000000u, 4294967295u},
};

// The primes of [min, max] with primesieve, into a vector reserved beforehand.
std::vector<uint32_t> Generate(Range r, uint32_t count) {
  std::vector<uint32_t> primes;
  primes.reserve(count);
  primesieve::generate_primes(r.min, r.max, &primes);
  return primes;
}

// Whether CollectPrimes matched primesieve for a range; checked once, not at
// every repetition (a check costs about as much as two iterations).
std::map<std::string, bool> collectChecked;

bool CheckCollect(Range r, uint32_t count) {
  const auto [it, fresh] = collectChecked.try_emplace(RangeLabel(r), false);
  if (!fresh) return it->second;
  const std::vector<uint32_t> expected = Generate(r, count);
  it->second = CollectPrimes() == count &&
               std::equal(PrimeList.begin, PrimeList.end, expected.begin(), expected.end());
  FreePrimeList();
  return it->second;
}

void BM_CollectPrimes(benchmark::State& state, Range r) {
  const uint32_t count = QueryRange(r.min, r.max);
  if (!CheckCollect(r, count)) {
    state.SkipWithError("primes differ from primesieve");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(CollectPrimes());
    FreePrimeList();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * count);
}

void BM_GeneratePrimes(benchmark::State& state, Range r) {
  const uint32_t count = QueryRange(r.min, r.max);
  for (auto _ : state) {
    std::vector<uint32_t> primes = Generate(r, count);
    benchmark::DoNotOptimize(primes.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * count);
}

// --- registration and the ratio table --------------------------------------

std::vector<Comparison> comparisons;

void RegisterAll() {
  for (Range r : RenderRanges) {
    const std::string label = RangeLabel(r), arg = "/" + label;
    const std::string lines = "render/taravel_lines" + arg;
    const std::string flat = "render/taravel_nolinebreaks" + arg;
    const std::string copy = "render/memcpy" + arg;
    Register(lines, [r](benchmark::State& s) {
      BM_Render(s, r, false);
    })->Unit(benchmark::kMillisecond);
    Register(flat, [r](benchmark::State& s) {
      BM_Render(s, r, true);
    })->Unit(benchmark::kMillisecond);
    Register(copy, [r](benchmark::State& s) { BM_Memcpy(s, r); })->Unit(benchmark::kMillisecond);
    comparisons.push_back({"RenderPrimeList, line breaks / memcpy", label, lines, copy});
    comparisons.push_back({"RenderPrimeList, no line breaks / memcpy", label, flat, copy});
  }
  for (Range r : CollectRanges) {
    const std::string label = RangeLabel(r), arg = "/" + label;
    const std::string ours = "collect/taravel_CollectPrimes" + arg;
    const std::string peer = "collect/primesieve_generate_primes_1thread" + arg;
    Register(ours, [r](benchmark::State& s) {
      BM_CollectPrimes(s, r);
    })->Unit(benchmark::kMillisecond);
    Register(peer, [r](benchmark::State& s) {
      BM_GeneratePrimes(s, r);
    })->Unit(benchmark::kMillisecond);
    comparisons.push_back({"CollectPrimes / primesieve generate_primes", label, ours, peer});
  }
}

// The CPU-time ratio is printed next to the real-time one: on a machine
// shared with other work, real time also counts the time a benchmark waited
// for a core.
void PrintRatios(const RatioReporter& reporter) {
  std::printf("\nRatios ours / peer (median of repetitions; < 1 means faster):\n");
  std::printf("  %-42s %-26s %6s %6s\n", "", "", "real", "CPU");
  for (const Comparison& c : comparisons) {
    double real, cpu;
    if (!reporter.Ratio(c, &real, &cpu)) continue;
    std::printf("  %-42s %-26s %6.2f %6.2f", c.kind.c_str(), c.label.c_str(), real, cpu);
    if (c.peer.rfind("render/memcpy", 0) == 0)  // same bytes: the rate is the inverse
      std::printf("   rate %3.0f%% / %3.0f%% of memcpy (goal: at least 40%%)", 100.0 / real,
                  100.0 / cpu);
    std::printf("\n");
  }
}

}  // namespace

int main(int argc, char** argv) {
  InitPrimeTables();
  primesieve::set_num_threads(1);

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  std::printf("primesieve %s, tables complete: %u\n", primesieve::primesieve_version().c_str(),
              TablesComplete);
  RegisterAll();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintRatios(reporter);
  benchmark::Shutdown();
  return 0;
}
