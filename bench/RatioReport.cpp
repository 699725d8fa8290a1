#include "bench/RatioReport.h"

#include <benchmark/benchmark.h>

#include <iostream>
#include <map>

namespace benchsupport {
namespace {

// The console report, keeping each benchmark's real time per iteration for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration) {
        nanoseconds_[run.run_name.function_name] = run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void printRatio(const RunRatio& ratio) const {
    const auto what = nanoseconds_.find(ratio.what.function);
    const auto against = nanoseconds_.find(ratio.against.function);
    if (what == nanoseconds_.end() || against == nanoseconds_.end()) {
      return;
    }
    std::cout << ratio.what.label << " / " << ratio.against.label << ": "
              << what->second / against->second << "\n";
  }

 private:
  std::map<std::string, double> nanoseconds_;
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
