/*
 * Writes the priced markets to a ValueWriter as one object with a key for each market selected.
 * WriteMarkets writes the key and WriteMarket must answer it with exactly one value, taken from
 * the OneWayMarkets table or, for the other kinds, from the switch. The helpers for lines, scores
 * and margins open arrays without a name, so they count on a key having been written just before.
 */
#include "frontend/match/market_json.h"

#include "frontend/match/market_sides.h"

namespace {

void WriteSide(ValueWriter& out, std::string_view name, const SidePrice& side) {
  const auto object = out.object(name);
  out.field("probability", side.probability);
  out.field("price", side.price);
}

void WriteLines(ValueWriter& out, const std::vector<LinePrice>& rows, const LineMarket& sides) {
  const auto lines = out.array();
  for (const LinePrice& row : rows) {
    const auto line = out.object();
    out.field("line", LineLabel(row.value));
    out.field("value", row.value);
    {
      // The block ends the first side before the second is opened; otherwise the second would
      // become a key inside the first.
      const auto first = out.object(sides.firstKey);
      out.field("price", row.first);
    }
    const auto second = out.object(sides.secondKey);
    out.field("price", row.second);
  }
}

// Writes every score the prices hold; the number asked for is not passed in and does not shorten
// the list.
void WriteCorrectScores(ValueWriter& out, const MarketPrices& prices) {
  const auto scores = out.array();
  for (const ScorePrice& score : prices.correctScores) {
    const auto entry = out.object();
    out.field("home", score.home);
    out.field("away", score.away);
    out.field("probability", score.side.probability);
    out.field("price", score.side.price);
  }
}

void WriteMargins(ValueWriter& out, const MarketPrices& prices) {
  const auto margins = out.array();
  for (const MarginPrice& margin : prices.margins) {
    const auto entry = out.object();
    out.field("difference", margin.difference);
    out.field("probability", margin.side.probability);
    out.field("price", margin.side.price);
  }
}

void WriteMarket(ValueWriter& out, const MarketPrices& prices, MarketKind kind) {
  for (const OneWayMarket& market : OneWayMarkets) {
    if (market.kind != kind) continue;
    // Opened only after the kind has matched, so that a kind outside the table reaches the switch
    // with nothing written.
    const auto sides = out.object();
    for (const SideName& side : market.used()) WriteSide(out, side.key, prices.*side.side);
    return;
  }
  switch (kind) {
    case MarketKind::CorrectScore: return WriteCorrectScores(out, prices);
    case MarketKind::WinningMargin: return WriteMargins(out, prices);
    case MarketKind::Totals: return WriteLines(out, prices.totals, TotalSides);
    case MarketKind::Handicaps: return WriteLines(out, prices.handicaps, HandicapSides);
    case MarketKind::TeamTotals: {
      // Stays open until the case returns: the away lines in the return statement are written
      // before the destructor ends the object.
      const auto teams = out.object();
      out.key("home");
      WriteLines(out, prices.homeTotals, TotalSides);
      out.key("away");
      return WriteLines(out, prices.awayTotals, TotalSides);
    }
    default: return out.null();  // the one-way markets, answered above
  }
}

}  // namespace

void WriteMarkets(ValueWriter& out, const MatchMarkets& markets) {
  if (!markets.prices) return out.null();
  const auto json = out.object();
  for (MarketKind kind : MarketKinds) {
    if (!markets.asked.selection.has(kind)) continue;
    // Written after the selection test, since a key for a skipped market would be left without a
    // value.
    out.key(MarketKindName(kind));
    WriteMarket(out, *markets.prices, kind);
  }
}
