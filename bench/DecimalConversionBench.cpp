// What converting a decimal text to the extended format costs by its length (a host's numeric
// text, a number typed into a box). Only the digits that can change the rounding are worked
// with, some twelve thousand at most, so past them a text costs one pass over its characters
// more: read the longest text's time against the 20,000-digit one's in the same run, and its
// time per digit (ns_per_digit) against the shorter ones'.

#include "platform/DecimalToExtended.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

// "3." and then the digits of 1/7 repeated: every digit significant, none of them zero for long.
std::string textOfDigits(std::int64_t digits) {
  std::string text = "3.";
  constexpr char Period[] = "142857";
  for (std::int64_t i = 0; i + 1 < digits; ++i) text.push_back(Period[i % 6]);
  return text;
}

void BM_TextToExtended(benchmark::State& state) {
  const std::string text = textOfDigits(state.range(0));
  for (auto _ : state) {
    benchmark::DoNotOptimize(platform::extendedFromText(text));
  }
  state.counters["ns_per_digit"] = benchmark::Counter(
      static_cast<double>(state.range(0)),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_TextToExtended)->Arg(20)->Arg(1'000)->Arg(20'000)->Arg(200'000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::AddCustomContext("compares",
                              "the time per digit of texts of 20 to 200,000 significant digits");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
}
