#include <benchmark/benchmark.h>

#include "bench/bench_cases.h"
#include "engine/market/markets.h"

namespace {

// Every market at the default lines (21 totals, 25 handicaps, 4 lines a
// team) on a grid already made: what --markets all adds to a run before
// anything is written. Both grids a run can have: the window's Poisson grid
// of rounded expectations and a fitted Dixon–Coles grid.
void AllMarkets(benchmark::State& state, ScoreGrid grid) {
  const MarketLines lines = DefaultMarketLines();
  for (auto _ : state) benchmark::DoNotOptimize(PriceMarkets(grid, lines));
}

[[maybe_unused]] const bool registered = [] {
  benchmark::RegisterBenchmark("AllMarkets/poisson 2.14 0.51", AllMarkets, PoissonScoreGrid(2.14, 0.51))
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("AllMarkets/dixon-coles 1.4 1.1", AllMarkets, DixonColesGrid(1.4, 1.1, -0.09))
      ->Unit(benchmark::kMicrosecond);
  return true;
}();

}  // namespace
