/*
 * Runs the registered benchmarks with the usual console output and then prints how chosen pairs of
 * them compare. The library hands results to ReportRuns as they come in, which files them by
 * function name in two maps, and printRatio reads those maps through valueOf. Ratios can therefore
 * be printed only after RunSpecifiedBenchmarks has returned.
 */
#include "bench/RatioReport.h"

#include <benchmark/benchmark.h>

#include <iostream>
#include <map>
#include <optional>
#include <string_view>

namespace benchsupport {
namespace {

constexpr std::string_view MedianName = "median";
// Both must equal the counter names the benchmarks set, since a name that is not found prints no
// ratio.
constexpr std::string_view ClientCpuCounter = "client_cpu_us_per_call";
constexpr std::string_view ServerCpuCounter = "server_cpu_us_per_call";

// A benchmark's figures: its real time per iteration and its counters.
struct Figures {
  double realTime = 0;
  std::map<std::string, double> counters;
};

Figures figuresOf(const benchmark::BenchmarkReporter::Run& run) {
  // The time is in the benchmark's own time unit, so a ratio holds only between benchmarks that
  // share one.
  Figures figures{run.GetAdjustedRealTime(), {}};
  for (const auto& [name, counter] : run.counters) figures.counters[name] = counter.value;
  return figures;
}

// The console report, keeping each benchmark's real time per iteration for the ratios: the
// median of its repetitions when it ran more than once, else its one run.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const std::string& name = run.run_name.function_name;
      if (run.run_type == Run::RT_Iteration) {
        // The key leaves out the benchmark's arguments, so a later repetition or another argument
        // of the same function replaces these figures.
        lastRuns_[name] = figuresOf(run);
      } else if (run.aggregate_name == MedianName) {
        medians_[name] = figuresOf(run);
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void printRatio(const RunRatio& ratio) const {
    const auto what = valueOf(ratio.what.function, ratio.counter);
    const auto against = valueOf(ratio.against.function, ratio.counter);
    if (!what || !against) {
      return;
    }
    std::cout << ratio.what.label << " / " << ratio.against.label
              << (ratio.counter.empty() ? "" : ", " + ratio.counter) << ": " << *what / *against
              << (medians_.contains(ratio.what.function) ? " (medians)" : "") << "\n";
  }

 private:
  std::optional<double> valueOf(const std::string& function, const std::string& counter) const {
    // Medians come first. A function found there without the counter gives nullopt, with no second
    // look in lastRuns_.
    for (const auto* figures : {&medians_, &lastRuns_}) {
      const auto found = figures->find(function);
      if (found == figures->end()) continue;
      if (counter.empty()) return found->second.realTime;
      const auto value = found->second.counters.find(counter);
      if (value == found->second.counters.end()) return std::nullopt;
      return value->second;
    }
    return std::nullopt;
  }

  std::map<std::string, Figures> lastRuns_;
  std::map<std::string, Figures> medians_;
};

}  // namespace

void runReportingRatios(int argc, char** argv, const std::vector<RunRatio>& ratios) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const RunRatio& ratio : ratios) {
    reporter.printRatio(ratio);
  }
  benchmark::Shutdown();
}

std::vector<RunRatio> againstBareRoundTrips(const NamedRun& calls, const NamedRun& blocking,
                                            const NamedRun& awake) {
  // An empty counter makes valueOf return real time.
  return {{calls, blocking, {}},
          {calls, awake, {}},
          {calls, awake, std::string(ClientCpuCounter)},
          {calls, awake, std::string(ServerCpuCounter)}};
}

}  // namespace benchsupport
