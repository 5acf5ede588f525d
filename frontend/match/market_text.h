#pragma once

#include "frontend/common/odds_format.h"

#include <ostream>
#include <string>
#include <string_view>

#include "frontend/match/market_options.h"

// The markets asked for as readable blocks after the report, each under a
// heading in the report's style, in the order of MarketKinds. Every side
// shows its probability and fair price to six significant digits (JSON and
// CSV carry every digit), "-" for a side that cannot win;
// correct scores show the --correct-scores likeliest. A failed run, which
// priced nothing, prints nothing here. The prices are written in `prices`,
// from the six digits decimal prints (frontend/common/odds_format.h).
// The report's own heading, with a block's name in it.
void MarketHeading(std::string_view name, std::ostream& out);

// Chinese is two columns wide on a terminal but three bytes in UTF-8, so
// the padding is counted by hand: the name and spaces to `width` columns,
// at least one.
//   "主胜", 6 -> "主胜  "   "2-1", 2 -> "2-1 "
std::string Padded(std::string_view name, int width);

// A winning margin as the text output names it.
//   0 -> "平局"   2 -> "主胜2球"   -1 -> "客胜1球"
std::string MarginName(int difference);

void WriteMarketsText(const MatchMarkets& markets, std::ostream& out, OddsFormat prices = OddsFormat::Decimal);
