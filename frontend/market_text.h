#pragma once

#include "frontend/odds_format.h"

#include <ostream>

#include "frontend/market_options.h"

// The markets asked for as readable blocks after the report, each under a
// heading in the report's style, in the order of MarketKinds. Every side
// shows its probability and fair price to six significant digits (JSON and
// CSV carry every digit), "-" for a side that cannot win;
// correct scores show the --correct-scores likeliest. A failed run, which
// priced nothing, prints nothing here. The prices are written in `prices`,
// from the six digits decimal prints (frontend/odds_format.h).
void WriteMarketsText(const MatchMarkets& markets, std::ostream& out, OddsFormat prices = OddsFormat::Decimal);
