/*
 * Builds the priced markets as one ordered JSON object with a key for each market selected.
 * MarketsJson walks MarketKinds and takes each value from MarketJson, which first looks in the
 * OneWayMarkets table and then switches over the remaining kinds. One-way markets come back as
 * objects keyed by side, scores, margins and lines as arrays, and team totals as an object holding
 * two such arrays.
 */
#include "frontend/market_json.h"

#include "frontend/market_sides.h"

using nlohmann::ordered_json;

namespace {

ordered_json PriceJson(const std::optional<double>& price) { return price ? ordered_json(*price) : ordered_json(); }

ordered_json SideJson(const SidePrice& side) {
  return {{"probability", side.probability}, {"price", PriceJson(side.price)}};
}

// "-0" reads as -0.0; JSON would keep the sign, and a reader that groups by
// value would see a line that is not 0.
double WithoutSignOfZero(double value) { return value == 0 ? 0.0 : value; }

// Rows keep the order they are given in. A row of 2.5 priced 1.9 and 1.95 under TotalSides has
// value 2.5, over {"price": 1.9} and under {"price": 1.95}; lines carry no probability.
ordered_json LinesJson(const std::vector<LinePrice>& rows, const LineMarket& sides) {
  ordered_json lines = ordered_json::array();
  for (const LinePrice& row : rows) {
    lines.push_back({{"line", LineLabel(row.value)},
                     {"value", WithoutSignOfZero(row.value)},
                     {std::string(sides.firstKey), {{"price", PriceJson(row.first)}}},
                     {std::string(sides.secondKey), {{"price", PriceJson(row.second)}}}});
  }
  return lines;
}

// The number of scores asked for is not consulted here: every score the prices hold is listed.
ordered_json CorrectScoresJson(const MarketPrices& prices) {
  ordered_json scores = ordered_json::array();
  for (const ScorePrice& score : prices.correctScores) {
    scores.push_back({{"home", score.home},
                      {"away", score.away},
                      {"probability", score.side.probability},
                      {"price", PriceJson(score.side.price)}});
  }
  return scores;
}

ordered_json MarginsJson(const MarketPrices& prices) {
  ordered_json margins = ordered_json::array();
  for (const MarginPrice& margin : prices.margins) {
    margins.push_back({{"difference", margin.difference},
                       {"probability", margin.side.probability},
                       {"price", PriceJson(margin.side.price)}});
  }
  return margins;
}

ordered_json MarketJson(const MarketPrices& prices, MarketKind kind) {
  for (const OneWayMarket& market : OneWayMarkets) {
    if (market.kind != kind) continue;
    ordered_json sides = ordered_json::object();
    // The table's member pointer picks the field of MarketPrices, so a side's key and its price
    // are paired in OneWayMarkets and nowhere else.
    for (const SideName& side : market.used()) sides[std::string(side.key)] = SideJson(prices.*side.side);
    return sides;
  }
  switch (kind) {
    case MarketKind::CorrectScore: return CorrectScoresJson(prices);
    case MarketKind::WinningMargin: return MarginsJson(prices);
    case MarketKind::Totals: return LinesJson(prices.totals, TotalSides);
    case MarketKind::Handicaps: return LinesJson(prices.handicaps, HandicapSides);
    case MarketKind::TeamTotals:
      return {{"home", LinesJson(prices.homeTotals, TotalSides)}, {"away", LinesJson(prices.awayTotals, TotalSides)}};
    default: return nullptr;  // the one-way markets, answered above
  }
}

}  // namespace

ordered_json MarketsJson(const MatchMarkets& markets) {
  if (!markets.prices) return nullptr;
  // Starts as an object so that an empty selection gives {}, which keeps it apart from the null of
  // a run without prices.
  ordered_json json = ordered_json::object();
  for (MarketKind kind : MarketKinds) {
    if (markets.asked.selection.has(kind)) json[std::string(MarketKindName(kind))] = MarketJson(*markets.prices, kind);
  }
  return json;
}
