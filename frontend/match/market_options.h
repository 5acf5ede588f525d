#pragma once

#include <optional>

#include "engine/market/markets.h"
#include "frontend/common/option_table.h"

// rara-cli's options for the markets priced beside the report, from the
// run's own score grid (engine/markets.h). Without --markets nothing of them
// shows and every output stays as it was.
//   --markets all|NAME[,NAME...]   which markets
//   --total-lines LINES            the totals' lines
//   --handicap-lines LINES         the home team's handicaps
//   --team-total-lines LINES       each team's goal lines
//   --correct-scores N             the likeliest scores text and CSV show

struct MarketOptions {
  MarketSelection selection;
  MarketLines lines = DefaultMarketLines();
  int correctScores = 10;
};

// The markets asked for, or nothing without --markets; throws OptionError
// naming the option as `texts` does.
//   --markets match,totals -> match and totals, the default lines
//   --markets all,corners  -> "--markets: 'corners' is not a market; the markets are all, match, ..."
//   --markets match,totals,match -> "--markets: 'match' is given twice"
//   --total-lines 2.5 without --markets -> "--total-lines needs --markets"
std::optional<MarketOptions> MarketOptionsOf(const OptionTexts& texts);

// The markets of one run as asked for: the prices when the run completed,
// nothing when it failed (its message says why).
struct MatchMarkets {
  MarketOptions asked;
  std::optional<MarketPrices> prices;
};

MatchMarkets MarketsOfRun(const ConversionReport& report, const MarketOptions& asked);
