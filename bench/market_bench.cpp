#include <benchmark/benchmark.h>

#include "bench/bench_cases.h"
#include "engine/market/market_conversion.h"
#include "engine/line_report.h"
#include "engine/market/market_fit.h"

namespace {

// An over/under 2.5 quote of the usual shape: a little under evens on both
// sides, leaning to the favourite's total.
const TwoWayQuote OverUnder{2.5, 1.95, 1.87};

// One whole market-model run: margin removal, the Dixon–Coles fit with ρ free
// to the 1X2 odds and the over/under quote, ladder, pricing, ranking and the
// ten report lines.
void MarketRun(benchmark::State& state, OddsCase odds, MarketModelOptions options, bool withTotal) {
  const ConversionRequest request{odds.home, odds.draw, odds.away, 3, "3.9"};
  MarketQuotes quotes;
  if (withTotal) quotes.total = OverUnder;
  for (auto _ : state) benchmark::DoNotOptimize(RunMarketConversion(request, quotes, options));
}

// The model alone: margin removal of the 1X2 odds and the quote, the fit and
// the grid, without the ladder, pricing, ranking and report.
void MarketModel(benchmark::State& state, OddsCase odds) {
  const MarketOdds market{std::stod(odds.home), std::stod(odds.draw), std::stod(odds.away), OverUnder, {}};
  const MarketModelOptions options{MarginMethod::Proportional, ScoreModel::DixonColes, {}};
  for (auto _ : state) benchmark::DoNotOptimize(RunMarketModel(market, options));
}

// What the run adds after the model: the ladder, pricing, ranking and report
// that the window's run uses too, on a grid already fitted.
void ModelLinesAndReport(benchmark::State& state, OddsCase odds) {
  const MarketOdds market{std::stod(odds.home), std::stod(odds.draw), std::stod(odds.away), OverUnder, {}};
  const MarketModelResult model =
      RunMarketModel(market, {MarginMethod::Proportional, ScoreModel::DixonColes, {}});
  DiscardingSink sink;
  for (auto _ : state) {
    const RankedTable ranked = RankModelLines(model);
    for (Market m : Markets) ReportMarket(ranked, m, "3.9", sink);
  }
}

// The fit alone: masses of the grid evaluated dozens of times by the minimiser.
void MarketFit(benchmark::State& state) {
  FitTargets targets;
  targets.match = {0.45, 0.27, 0.28};
  targets.total = TwoWayTarget{Market::Total, 2.5, {0.49, 0.51}};
  for (auto _ : state) benchmark::DoNotOptimize(FitMarketModel(targets, -0.09, true));
}

[[maybe_unused]] const bool registered = [] {
  const MarketModelOptions dixonColes{MarginMethod::Proportional, ScoreModel::DixonColes, {}};
  const MarketModelOptions shin{MarginMethod::Shin, ScoreModel::DixonColes, {}};
  for (const OddsCase& odds : BenchCases()) {
    benchmark::RegisterBenchmark(("MarketRun/" + odds.name + "/dixon-coles+ou").c_str(), MarketRun, odds,
                                 dixonColes, true)
        ->Unit(benchmark::kMicrosecond);
  }
  const OddsCase initial = BenchCases().front();
  benchmark::RegisterBenchmark("MarketRun/initial/dixon-coles", MarketRun, initial, dixonColes, false)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("MarketRun/initial/dixon-coles+ou/shin", MarketRun, initial, shin, true)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("MarketModel/initial/dixon-coles+ou", MarketModel, initial)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("ModelLinesAndReport/initial", ModelLinesAndReport, initial)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("MarketFit/dixon-coles+ou", MarketFit)->Unit(benchmark::kMicrosecond);
  return true;
}();

}  // namespace
