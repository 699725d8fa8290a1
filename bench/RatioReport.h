#pragma once

#include <string>
#include <vector>

namespace benchsupport {

// A benchmark by its function name, and what the report calls it.
struct NamedRun {
  std::string function;
  std::string label;
};

// The real time per iteration of `what` over that of `against`.
struct RunRatio {
  NamedRun what;
  NamedRun against;
};

// Runs the benchmarks the command line picks as Google Benchmark's own main does, then prints
// "<what> / <against>: <ratio>" for each pair of which both ran, of their medians when the
// benchmarks were repeated.
void runReportingRatios(int argc, char** argv, const std::vector<RunRatio>& ratios);

}  // namespace benchsupport
