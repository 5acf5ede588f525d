#pragma once

#include <ostream>

#include "frontend/common/odds_format.h"
#include "frontend/match/offer_options.h"
#include "frontend/common/value_writer.h"

// The offers of one match, for machines and for people. Both print nothing
// of a failed run's offers but that they are missing (JSON null).

// [{"market", "side", "line", "price", "fair_price", "edge", "kelly",
// "stake"}] in the order given: decimal prices, "line" null where the market
// has none, "fair_price" null for a side that wins on no score.
//   match:home:2.1 -> {"market": "match", "side": "home", "line": null, "price": 2.1, ...}
void WriteOffers(ValueWriter& out, const MatchOffers& offers);

// A block under the report's heading 报价: one row per offer with its name
// in Chinese (胜平负 主胜, 大小球 大球 2.5, 主队进球 大球 1.5), the price and
// fair price in `prices` (six digits), the edge and Kelly fraction to four
// places and the stake to two.
void WriteOffersText(const MatchOffers& offers, std::ostream& out, OddsFormat prices = OddsFormat::Decimal);
