#include "bench/RatioReport.h"

#include <benchmark/benchmark.h>

#include <iostream>
#include <map>
#include <optional>
#include <string_view>

namespace benchsupport {
namespace {

constexpr std::string_view MedianName = "median";

// The console report, keeping each benchmark's real time per iteration for the ratios: the
// median of its repetitions when it ran more than once, else its one run.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const std::string& name = run.run_name.function_name;
      if (run.run_type == Run::RT_Iteration) {
        lastRuns_[name] = run.GetAdjustedRealTime();
      } else if (run.aggregate_name == MedianName) {
        medians_[name] = run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void printRatio(const RunRatio& ratio) const {
    const auto what = timeOf(ratio.what.function);
    const auto against = timeOf(ratio.against.function);
    if (!what || !against) {
      return;
    }
    std::cout << ratio.what.label << " / " << ratio.against.label << ": " << *what / *against
              << (medians_.contains(ratio.what.function) ? " (medians)" : "") << "\n";
  }

 private:
  std::optional<double> timeOf(const std::string& function) const {
    for (const auto* times : {&medians_, &lastRuns_}) {
      if (const auto found = times->find(function); found != times->end()) {
        return found->second;
      }
    }
    return std::nullopt;
  }

  std::map<std::string, double> lastRuns_;
  std::map<std::string, double> medians_;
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

}  // namespace benchsupport
