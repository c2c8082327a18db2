// Next prime, previous prime and random primes: Veltrum (through its C
// interface) against GMP's mpz_nextprime, PARI/GP's nextprime / precprime /
// randomprime (the gp program, timing its own loop with getabstime, so
// start-up is not counted) and `openssl prime -generate -bits 1536` (a
// process per prime; the start-up of `openssl prime 3` is subtracted).
// Every time is CPU time (all peers are single-threaded): this process's for
// Veltrum and GMP, gp's own getabstime, the children's user + system time
// for openssl, so other work on the machine does not distort the ratios.
// Ends with the ratios Veltrum / peer of the mean times.
#include <benchmark/benchmark.h>
#include <gmp.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench_cases.h"
#include "veltrum.h"

namespace {

using veltrum_bench::Numbers;
using veltrum_bench::ProcessCpuSeconds;
using veltrum_bench::Step;

// A function-local static map from "case/party" keys to seconds per number, filled while the
// benchmarks run and read by PrintRatios after they all finish; each key keeps only the value of
// its latest recorded iteration.
std::map<std::string, double>& MeanSeconds() {
  static std::map<std::string, double> means;
  return means;
}

// Gives the benchmark its CPU time as the iteration time (every registration uses UseManualTime)
// and overwrites the key's stored value, so with two iterations the second one's time is what
// PrintRatios sees.
void Record(benchmark::State& state, const std::string& key, double seconds) {
  state.SetIterationTime(seconds);
  MeanSeconds()[key] = seconds;
}

// The timed span of each iteration covers the decimal parse (VD_set_strA), the conversion to
// binary and the step for every number, and divides by the count; the primes found in `to` are
// never read back.
void VeltrumStep(benchmark::State& state, std::string key, Step step, bool random) {
  std::vector<std::string> numbers = Numbers(random);
  DecimalInteger d = VD_new();
  BinaryInteger from = VB_new(), to = VB_new();
  for (auto _ : state) {
    double start = ProcessCpuSeconds();
    for (const std::string& n : numbers) {
      VD_set_strA(d, n.c_str());
      VB_set_hi(from, d);
      if (step == Step::kNext) {
        VB_nextPrime(to, from);
      } else {
        VB_previousPrime(to, from);
      }
    }
    Record(state, key, (ProcessCpuSeconds() - start) / numbers.size());
  }
  VD_delete(d);
  VB_delete(from);
  VB_delete(to);
}

// As with Veltrum, mpz_set_str falls inside the timed span, so both sides pay for parsing the
// decimal text.
void GmpStep(benchmark::State& state, std::string key, Step step, bool random) {
  std::vector<std::string> numbers = Numbers(random);
  mpz_t n, p;
  mpz_inits(n, p, nullptr);
  for (auto _ : state) {
    double start = ProcessCpuSeconds();
    for (const std::string& text : numbers) {
      mpz_set_str(n, text.c_str(), 10);
      veltrum_bench::GmpStep(step, p, n);
    }
    Record(state, key, (ProcessCpuSeconds() - start) / numbers.size());
  }
  mpz_clears(n, p, nullptr);
}

// Runs a gp script and returns what it prints (one number: milliseconds).
double RunGpMilliseconds(const std::string& script) {
  // The process id keeps the script file of one run apart from that of another run at the same
  // time.
  std::string path = "/tmp/veltrum_bench_" + std::to_string(getpid()) + ".gp";
  FILE* file = std::fopen(path.c_str(), "w");
  if (!file) return -1;
  std::fputs(script.c_str(), file);
  std::fclose(file);
  // gp's stderr is discarded, so the only thing read back is the number the script prints on
  // stdout.
  FILE* gp = popen(("gp -q -f -D parisize=64000000 < " + path + " 2>/dev/null").c_str(), "r");
  double ms = -1;
  // The result stays -1 when popen fails or when no number can be read, and callers take -1 as a
  // failure of gp.
  if (gp && std::fscanf(gp, "%lf", &ms) != 1) ms = -1;
  if (gp) pclose(gp);
  // The script file is removed whether gp succeeded or not.
  std::remove(path.c_str());
  return ms;
}

// PARI: nextprime(n + 1) is the least prime > n, precprime(n - 1) the
// greatest prime < n.
void PariStep(benchmark::State& state, std::string key, Step step, bool random) {
  std::vector<std::string> numbers = Numbers(random);
  // For two numbers a and b the script reads "v = [a,b];", then "t = getabstime();", the loop,
  // "print(getabstime() - t);" and "quit;", so only the loop is timed.
  std::string script = "v = [";
  for (size_t i = 0; i < numbers.size(); ++i)
    script += (i ? "," : "") + numbers[i];
  script += "];\nt = getabstime();\nfor(i = 1, #v, ";
  script += step == Step::kNext ? "nextprime(v[i] + 1)" : "precprime(v[i] - 1)";
  script += ");\nprint(getabstime() - t);\nquit;\n";
  for (auto _ : state) {
    double ms = RunGpMilliseconds(script);
    // After SkipWithError the loop stops before Record, so this key gets no entry in MeanSeconds
    // and PrintRatios prints no ratio for it.
    if (ms < 0) {
      state.SkipWithError("gp failed");
      break;
    }
    // getabstime gives milliseconds: for example, 400 ms over the four random numbers becomes 0.4
    // / 4 = 0.1 s per number.
    Record(state, key, ms / 1000 / numbers.size());
  }
}

// The number of primes that each random-prime party makes per iteration; openssl runs each of its
// two commands this many times.
constexpr int kRandomPrimes = 50;

void VeltrumRandomPrime(benchmark::State& state, std::string key) {
  BinaryInteger b = VB_new();
  for (auto _ : state) {
    double start = ProcessCpuSeconds();
    for (int i = 0; i < kRandomPrimes; ++i)
      VB_generatePrime(b, 1536);
    Record(state, key, (ProcessCpuSeconds() - start) / kRandomPrimes);
  }
  VB_delete(b);
}

void OpensslRandomPrime(benchmark::State& state, std::string key) {
  for (auto _ : state) {
    // Both results are averages per run, so their difference is the CPU time of generating one
    // prime, with program start-up removed.
    double startup = veltrum_bench::CommandSeconds("openssl prime 3 >/dev/null", kRandomPrimes);
    double total = veltrum_bench::CommandSeconds("openssl prime -generate -bits 1536 >/dev/null",
                                                 kRandomPrimes);
    if (startup < 0 || total < 0) {
      state.SkipWithError("openssl failed");
      break;
    }
    state.counters["startup_ms"] = startup * 1000;
    Record(state, key, total - startup);
  }
}

void PariRandomPrime(benchmark::State& state, std::string key) {
  // The interval from 2^1535 to 2^1536 - 1 holds exactly the 1536-bit numbers.
  std::string script = "t = getabstime();\nfor(i = 1, " + std::to_string(kRandomPrimes) +
                       ", randomprime([2^1535, 2^1536 - 1]));\nprint(getabstime() - t);\nquit;\n";
  for (auto _ : state) {
    double ms = RunGpMilliseconds(script);
    if (ms < 0) {
      state.SkipWithError("gp failed");
      break;
    }
    Record(state, key, ms / 1000 / kRandomPrimes);
  }
}

void Register() {
  struct Case {
    const char* name;
    Step step;
    bool random;
  };
  const Case cases[] = {{"NextPrime/10^1023+12345", Step::kNext, false},
                        {"NextPrime/random1024digits", Step::kNext, true},
                        {"PreviousPrime/10^1023+12345", Step::kPrevious, false},
                        {"PreviousPrime/random1024digits", Step::kPrevious, true}};
  for (const Case& c : cases) {
    std::string name = c.name;
    // A random case steps from four numbers per iteration and runs once, while the fixed number
    // runs twice.
    int iterations = c.random ? 1 : 2;
    // The key passed to the function is the benchmark's own name, "case/party", which PrintRatios
    // later splits at the last '/'.
    benchmark::RegisterBenchmark((name + "/Veltrum").c_str(), VeltrumStep, name + "/Veltrum",
                                 c.step, c.random)
        ->UseManualTime()
        ->Iterations(iterations)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((name + "/GMP").c_str(), GmpStep, name + "/GMP", c.step, c.random)
        ->UseManualTime()
        ->Iterations(iterations)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((name + "/PARI").c_str(), PariStep, name + "/PARI", c.step,
                                 c.random)
        ->UseManualTime()
        ->Iterations(iterations)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RegisterBenchmark("RandomPrime/1536bits/Veltrum", VeltrumRandomPrime,
                               std::string("RandomPrime/1536bits/Veltrum"))
      ->UseManualTime()
      ->Iterations(2)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("RandomPrime/1536bits/OpenSSL", OpensslRandomPrime,
                               std::string("RandomPrime/1536bits/OpenSSL"))
      ->UseManualTime()
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("RandomPrime/1536bits/PARI", PariRandomPrime,
                               std::string("RandomPrime/1536bits/PARI"))
      ->UseManualTime()
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
}

// Veltrum / peer for each case with a Veltrum time.
void PrintRatios() {
  std::printf("\nRatios Veltrum / peer of the mean times (below 1: Veltrum faster)\n");
  for (const auto& [key, seconds] : MeanSeconds()) {
    // For example, "NextPrime/random1024digits/GMP" gives base "NextPrime/random1024digits" and
    // peer "GMP"; the map is ordered, so the lines come out sorted by key.
    std::string base = key.substr(0, key.rfind('/')), peer = key.substr(key.rfind('/') + 1);
    auto ours = MeanSeconds().find(base + "/Veltrum");
    if (peer == "Veltrum" || ours == MeanSeconds().end()) continue;
    // For example, 0.2 s for Veltrum against 0.5 s for the peer prints 0.400.
    std::printf("  %-40s %-8s %.3f\n", base.c_str(), peer.c_str(), ours->second / seconds);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Initialize takes the library's own flags, such as a filter. A benchmark that is filtered out
  // records nothing, so no ratio is printed for it. Register has to run before
  // RunSpecifiedBenchmarks, and PrintRatios after it.
  benchmark::Initialize(&argc, argv);
  Register();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintRatios();
  return 0;
}
