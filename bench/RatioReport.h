#pragma once

#include <string>
#include <vector>

namespace benchsupport {

// A benchmark by its function name, and what the report calls it.
struct NamedRun {
  std::string function;
  std::string label;
};

// The real time per iteration of `what` over that of `against`, or with a counter named the
// counter of both.
struct RunRatio {
  NamedRun what;
  NamedRun against;
  std::string counter;
};

// Runs the benchmarks the command line picks as Google Benchmark's own main does, then prints
// "<what> / <against>: <ratio>" for each pair of which both ran, of their medians when the
// benchmarks were repeated.
void runReportingRatios(int argc, char** argv, const std::vector<RunRatio>& ratios);

// What a series of socket calls is compared with: its wall time with both bare round trips'
// (the one whose client blocks and the one whose client waits awake, as the tool's does), and
// the CPU per call of each end with that of the awake round trip's.
std::vector<RunRatio> againstBareRoundTrips(const NamedRun& calls, const NamedRun& blocking,
                                            const NamedRun& awake);

}  // namespace benchsupport
