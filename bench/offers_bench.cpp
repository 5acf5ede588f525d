#include <benchmark/benchmark.h>

#include <vector>

#include "engine/market/kelly.h"
#include "engine/market/markets.h"
#include "engine/market/offer_pricing.h"

namespace {

// The Kelly stake alone, as a backtest calls it once per value bet: a
// one-way side, and a quarter line's three outcomes.
void Kelly(benchmark::State& state, std::vector<SettlementOutcome> outcomes) {
  for (auto _ : state) benchmark::DoNotOptimize(KellyFraction(outcomes));
}

// One offer priced on a grid already made: its outcomes over the 256
// scores, its fair price, edge and Kelly stake.
void Offer(benchmark::State& state, ::Offer offer) {
  const ScoreGrid grid = DixonColesGrid(1.4, 1.1, -0.09);
  for (auto _ : state) benchmark::DoNotOptimize(PriceOffer(grid, offer));
}

::Offer QuarterHandicap() {
  ::Offer offer;
  offer.market = MarketKind::Handicaps;
  offer.side = OfferSide::Home;
  offer.line = -0.25;
  offer.price = 2.05;
  return offer;
}

[[maybe_unused]] const bool registered = [] {
  benchmark::RegisterBenchmark("Kelly/one-way", Kelly, std::vector<SettlementOutcome>{{0.55, 0.95}, {0.45, -1}});
  benchmark::RegisterBenchmark("Kelly/quarter line", Kelly,
                               std::vector<SettlementOutcome>{{0.45, 1.05}, {0.27, -0.5}, {0.28, -1}});
  benchmark::RegisterBenchmark("PriceOffer/handicap -0.25", Offer, QuarterHandicap());
  return true;
}();

}  // namespace
