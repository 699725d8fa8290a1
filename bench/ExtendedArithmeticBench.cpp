// The generator's extended arithmetic alone, without a host: what one far-ring point and one
// sector's values cost, and what checking the floating-point flags adds to a formula. The same
// formula (a point turned about an axis, as a bend turns every point) is worked out three ways
// in the same run: with plain operations and no flag test at all (the floor), checked as a whole
// by `evaluated` (as the generator does), and with every operation checked on its own.

#include "bench/RatioReport.h"
#include "host/Point3.h"
#include "host/ToolState.h"
#include "pipe/ExtendedArithmetic.h"
#include "pipe/RingGeometry.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

using host::Point3;
using pipes::CheckedExtended;
using pipes::Extended;

constexpr std::int32_t SectorCount = 1000;
constexpr std::int32_t SampleSector = 317;

// A quarter-turning bend of a square wall, as the generator plans it.
pipes::GenerationPlan bendPlan(host::ToolState& state) {
  const Point3 square[] = {{0, -1, 0}, {0, 1, 0}, {0, 1, 2}, {0, -1, 2}};
  state.LastVertex = 3;
  Point3 sum;
  for (int j = 0; j < 4; ++j) {
    state.BasePoints[j] = square[j];
    sum = pipes::addedToSum(sum, square[j]);
  }
  state.NormalX = 1;
  state.RLValue = 2;
  state.SectorCount = SectorCount;
  state.BendAngle = 720;
  return pipes::planGeneration(pipes::BendMode::Radius, state, sum);
}

// A point turned by (c, s) about the vertical axis through q, each coordinate rounded once.
template <class E>
Point3 turned(const Point3& p, const Point3& q, double c, double s) {
  const E dx = p.x - E{q.x}, dy = p.y - E{q.y};
  return {stored((E{c} * dx + q.x) - E{s} * dy), stored((E{s} * dx + q.y) + E{c} * dy),
          stored(E{p.z})};
}

// The formula's inputs, made anew for every iteration as far as the compiler knows, so that
// it cannot work the formula out while compiling.
struct FormulaInputs {
  Point3 point{0.25, -1.5, 2};
  Point3 centre{0, -2, 1};
  double cosine = 0.7071067811865476;
  double sine = 0.7071067811865475;
};

template <class Evaluate>
void runFormula(benchmark::State& state, Evaluate evaluate) {
  FormulaInputs inputs;
  for (auto _ : state) {
    benchmark::DoNotOptimize(inputs);
    benchmark::DoNotOptimize(evaluate(inputs));
  }
}

void BM_FormulaPlain(benchmark::State& state) {
  runFormula(state, [](const FormulaInputs& in) {
    return turned<Extended>(in.point, in.centre, in.cosine, in.sine);
  });
}

void BM_FormulaCheckedAsAWhole(benchmark::State& state) {
  runFormula(state, [](const FormulaInputs& in) {
    return pipes::evaluated(
        [&]<class E>(E) { return turned<E>(in.point, in.centre, in.cosine, in.sine); });
  });
}

void BM_FormulaEachOperationChecked(benchmark::State& state) {
  runFormula(state, [](const FormulaInputs& in) {
    return turned<CheckedExtended>(in.point, in.centre, in.cosine, in.sine);
  });
}

void BM_FarRingPointBend(benchmark::State& state) {
  host::ToolState tool;
  const pipes::GenerationPlan plan = bendPlan(tool);
  const pipes::SectorValues values = pipes::sectorValuesFor(plan, SampleSector);
  for (auto _ : state) {
    benchmark::DoNotOptimize(pipes::FarRingPoint(plan, values, tool.BasePoints[2]));
  }
}

void BM_SectorValuesBend(benchmark::State& state) {
  host::ToolState tool;
  const pipes::GenerationPlan plan = bendPlan(tool);
  std::int32_t sector = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(pipes::sectorValuesFor(plan, sector % SectorCount + 1));
    ++sector;
  }
}

BENCHMARK(BM_FormulaPlain);
BENCHMARK(BM_FormulaCheckedAsAWhole);
BENCHMARK(BM_FormulaEachOperationChecked);
BENCHMARK(BM_FarRingPointBend);
BENCHMARK(BM_SectorValuesBend);

}  // namespace

int main(int argc, char** argv) {
  benchmark::AddCustomContext(
      "compares", "one turned point's formula checked as a whole, and with each operation "
                  "checked, against the same formula with plain operations; a bend's far-ring "
                  "point and one sector's values (its sine and cosine) as the generator works "
                  "them out");
  benchsupport::runReportingRatios(
      argc, argv,
      {{{"BM_FormulaCheckedAsAWhole", "formula checked as a whole"},
        {"BM_FormulaPlain", "plain formula"},
        ""},
       {{"BM_FormulaEachOperationChecked", "formula with each operation checked"},
        {"BM_FormulaPlain", "plain formula"},
        ""},
       {{"BM_FarRingPointBend", "bend far-ring point"}, {"BM_FormulaPlain", "plain formula"}, ""}});
}
