/*
 * Times the conversion at several depths: the whole run, the fit alone, a literal search for
 * comparison and one level of score-grid sums. The benchmarks are registered by a static
 * initialiser, before main starts the library, under names that PrintTargets looks up. Each
 * prepares its input ahead of its timed loop, so that only the work in question is measured.
 */
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

#include "bench/bench_cases.h"
#include "engine/conversion.h"
#include "engine/expectation_fit.h"
#include "engine/grid_sums.h"
#include "tests/reference/literal_reference.h"

// The built-in case comes first and needs no file, so the list is never empty and its front is
// "initial", which the registration below relies on. If the file cannot be opened, the reads fail
// and this case is returned alone.
std::vector<OddsCase> BenchCases() {
  std::vector<OddsCase> cases = {{"initial", "1.22", "5.35", "12.29"}};
  std::ifstream file(RARA_MATCHES_CSV);
  std::string line;
  std::getline(file, line);  // header
  // Rows spread over the file: favourites, even matches and outsiders.
  for (int row = 1; std::getline(file, line) && cases.size() < 4; ++row) {
    // Data rows count from 1, so rows 9001, 18002, 27003 and so on are tried until three have been
    // added; one without usable cells is passed over for the next multiple.
    if (row % 9001 != 0) continue;
    std::vector<std::string> cells;
    std::stringstream stream(line);
    for (std::string cell; std::getline(stream, cell, ',');) cells.push_back(cell);
    if (cells.size() >= 10 && !cells[7].empty()) {
      cases.push_back({"row" + std::to_string(row), cells[7], cells[8], cells[9]});
    }
  }
  return cases;
}

namespace {

// The fits start from margin-free probabilities; they are worked out here once, outside the timed
// loops.
ImpliedProbs ProbsOf(const OddsCase& odds) {
  DiscardingSink sink;
  return MarginRemoval(std::stod(odds.home), std::stod(odds.draw), std::stod(odds.away), sink).probs;
}

void WholeRun(benchmark::State& state, OddsCase odds, int precision) {
  const ConversionRequest request{odds.home, odds.draw, odds.away, precision, "3.9"};
  DiscardingSink sink;
  for (auto _ : state) RunConversion(request, sink);
}

void FitOnly(benchmark::State& state, OddsCase odds, int precision, GridKernel kernel) {
  const ImpliedProbs probs = ProbsOf(odds);
  for (auto _ : state) benchmark::DoNotOptimize(FitCentre(probs, precision, nullptr, kernel));
}

// The plain search over sums that evaluate every Poisson probability afresh.
void LiteralFit(benchmark::State& state, OddsCase odds, int precision) {
  const ImpliedProbs probs = ProbsOf(odds);
  for (auto _ : state) benchmark::DoNotOptimize(ReferenceFitCentre(probs, precision, LiteralOutcomes));
}

// One 19 × 19 level of score-grid sums.
void LevelSums(benchmark::State& state, GridKernel kernel) {
  LevelColumns columns;
  columns.n = MaxGridSize;
  // With 19 columns the home expectations run from 2.10 to 2.28 and the away ones from 0.50 to
  // 0.68.
  for (int k = 0; k < columns.n; ++k) {
    columns.home[k] = PoissonColumnOf(2.1 + 0.01 * k);
    columns.away[k] = PoissonColumnOf(0.5 + 0.01 * k);
  }
  LevelOutcomes outcomes;
  for (auto _ : state) {
    ScoreLevelOutcomes(columns, outcomes, kernel);
    benchmark::DoNotOptimize(outcomes);
  }
}

// The names end up in the benchmark names, and PrintTargets asks for "auto" and "exact"; renaming
// either here alone would drop its ratio line.
const struct {
  const char* name;
  GridKernel kernel;
} Kernels[] = {{"auto", GridKernel::Auto},
               {"portable", GridKernel::Portable},
               {"exact", GridKernel::Exact}};

// The variable exists for its initialiser, which does the registering as a side effect.
[[maybe_unused]] const bool registered = [] {
  for (const OddsCase& odds : BenchCases()) {
    for (int precision : {3, 7}) {
      const std::string suffix = "/" + odds.name + "/p" + std::to_string(precision);
      benchmark::RegisterBenchmark(("WholeRun" + suffix).c_str(), WholeRun, odds, precision)
          ->Unit(benchmark::kMicrosecond);
      benchmark::RegisterBenchmark(("Fit" + suffix).c_str(), FitOnly, odds, precision, GridKernel::Auto)
          ->Unit(benchmark::kMicrosecond);
    }
  }
  const OddsCase initial = BenchCases().front();
  for (const auto& k : Kernels) {
    benchmark::RegisterBenchmark((std::string("LevelSums/") + k.name).c_str(), LevelSums, k.kernel)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((std::string("FitKernel/initial/p7/") + k.name).c_str(), FitOnly,
                                 initial, 7, k.kernel)
        ->Unit(benchmark::kMicrosecond);
  }
  // A fixed count replaces the library's own choice, which bounds the time spent on this slow
  // search.
  benchmark::RegisterBenchmark("LiteralFit/initial/p7", LiteralFit, initial, 7)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(3);
  return true;
}();

}  // namespace
