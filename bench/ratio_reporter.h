// What the benchmark programs share: each case registered with real time,
// the pairs (ours, peer) to compare, and a reporter that keeps the median time
// of every case so that the ratios can be printed after the run.
#pragma once
#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace taravel::bench {

// One line of the ratio table: benchmark names of our case and its peer.
struct Comparison {
  std::string kind;  // what is compared; cases of one kind form a group
  std::string label;
  std::string ours;
  std::string peer;
};

inline benchmark::internal::Benchmark* Register(const std::string& name,
                                                std::function<void(benchmark::State&)> body) {
  return benchmark::RegisterBenchmark(name.c_str(), std::move(body))->UseRealTime();
}

// The console output, plus the real and CPU time per iteration (in ns) of
// every benchmark: the median aggregate when there are repetitions.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  struct Times {
    double real;
    double cpu;
  };

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
      if (!median && !single) continue;
      const double toNs = 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
      times_[run.run_name.function_name] = {run.GetAdjustedRealTime() * toNs,
                                            run.GetAdjustedCPUTime() * toNs};
    }
  }

  const Times* Find(const std::string& name) const {
    auto it = times_.find(name);
    return it == times_.end() ? nullptr : &it->second;
  }

  // Ours / peer in real and CPU time; false when either did not run.
  bool Ratio(const Comparison& c, double* real, double* cpu) const {
    const Times* ours = Find(c.ours);
    const Times* peer = Find(c.peer);
    if (ours == nullptr || peer == nullptr) return false;
    *real = ours->real / peer->real;
    *cpu = ours->cpu / peer->cpu;
    return true;
  }

 private:
  std::map<std::string, Times> times_;
};

}  // namespace taravel::bench
