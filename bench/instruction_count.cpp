// Calls one of the timed functions a given number of times and nothing else,
// for Callgrind: on a shared machine the count of instructions moves far
// less than the time. Run it for N and for 2N calls; the difference of the
// two counts over N is one call's, with the start-up left out.
//
//   valgrind --tool=callgrind --callgrind-out-file=/dev/null build/bin/rara_instruction_count markets-poisson 10000
//
// markets-poisson, markets-dixon-coles: PriceMarkets at the default lines on
// the grids of the AllMarkets benchmarks. market-run: RunMarketConversion of
// MarketRun/initial/dixon-coles+ou.

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "engine/market/market_conversion.h"
#include "engine/market/markets.h"

namespace {

// Keeps a result from being optimised away without storing it anywhere.
template <class T>
void Keep(const T& value) {
  asm volatile("" : : "r"(&value) : "memory");
}

void PriceMarketsTimes(const ScoreGrid& grid, long count) {
  const MarketLines lines = DefaultMarketLines();
  for (long i = 0; i < count; ++i) Keep(PriceMarkets(grid, lines));
}

void MarketRunTimes(long count) {
  const ConversionRequest request{"1.22", "5.35", "12.29", 3, "3.9"};
  MarketQuotes quotes;
  quotes.total = TwoWayQuote{2.5, 1.95, 1.87};
  const MarketModelOptions options{MarginMethod::Proportional, ScoreModel::DixonColes, {}};
  for (long i = 0; i < count; ++i) Keep(RunMarketConversion(request, quotes, options));
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view what = argc == 3 ? argv[1] : "";
  const long count = argc == 3 ? std::atol(argv[2]) : 0;
  if (what == "markets-poisson" && count > 0) {
    PriceMarketsTimes(PoissonScoreGrid(2.14, 0.51), count);
  } else if (what == "markets-dixon-coles" && count > 0) {
    PriceMarketsTimes(DixonColesGrid(1.4, 1.1, -0.09), count);
  } else if (what == "market-run" && count > 0) {
    MarketRunTimes(count);
  } else {
    std::fprintf(stderr, "usage: rara_instruction_count markets-poisson|markets-dixon-coles|market-run COUNT\n");
    return 2;
  }
  return 0;
}
