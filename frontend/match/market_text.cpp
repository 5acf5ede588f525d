/*
 * Prints the priced markets as aligned text, one block after another. WriteMarketsText walks the
 * selected kinds, and WriteMarket prints a heading, a header row and the rows, from the
 * OneWayMarkets table or through the switch. Labels are aligned by Padded, which counts screen
 * columns because Chinese characters take more bytes than columns.
 */
#include "frontend/match/market_text.h"

#include <algorithm>
#include <string>

#include <fmt/format.h>
#include <fmt/ostream.h>

#include "frontend/match/market_sides.h"

namespace {

std::string PriceText(const std::optional<double>& price, OddsFormat prices) {
  // The price is first cut to six significant digits and only then put into the chosen format, so
  // 1.8333333 is handed on as 1.83333.
  return price ? ShownPriceText(fmt::format("{:.6g}", *price), prices) : "-";
}

void SideRow(std::string_view name, const SidePrice& side, OddsFormat prices, std::ostream& out) {
  // The < is needed because fmt aligns numbers to the right by default: 0.4567891 prints as
  // 0.456789 with 16 spaces after it.
  fmt::print(out, "  {}{:<24.6g}{}\n", Padded(name, 12), side.probability, PriceText(side.price, prices));
}

void SideHeader(std::ostream& out) { fmt::print(out, "  {}{}{}\n", Padded("选项", 12), Padded("概率", 24), "赔率"); }

void LineRows(const std::vector<LinePrice>& rows, const LineMarket& sides, OddsFormat prices, std::ostream& out) {
  fmt::print(out, "  {}{}{}\n", Padded("盘口", 12), Padded(sides.firstChinese, 24), sides.secondChinese);
  for (const LinePrice& row : rows) {
    fmt::print(out, "  {}{:<24}{}\n", Padded(LineLabel(row.value), 12), PriceText(row.first, prices),
               PriceText(row.second, prices));
  }
}

void WriteMarket(const MatchMarkets& markets, MarketKind kind, OddsFormat format, std::ostream& out) {
  // Dereferenced without a test, so the caller must have made sure that there are prices, as
  // WriteMarketsText does.
  const MarketPrices& prices = *markets.prices;
  for (const OneWayMarket& market : OneWayMarkets) {
    if (market.kind != kind) continue;
    MarketHeading(market.chinese, out);
    SideHeader(out);
    for (const SideName& side : market.used()) SideRow(side.chinese, prices.*side.side, format, out);
    return;
  }
  switch (kind) {
    case MarketKind::CorrectScore: {
      MarketHeading("波胆", out);
      SideHeader(out);
      // Limits the rows to the scores there are: with 4 priced and 10 asked for, 4 are shown. The
      // type is named because the two arguments differ in theirs.
      const auto shown = std::min<std::size_t>(prices.correctScores.size(), markets.asked.correctScores);
      for (std::size_t i = 0; i < shown; ++i) {
        const ScorePrice& score = prices.correctScores[i];
        SideRow(fmt::format("{}-{}", score.home, score.away), score.side, format, out);
      }
      return;
    }
    case MarketKind::WinningMargin:
      MarketHeading("净胜球", out);
      SideHeader(out);
      for (const MarginPrice& margin : prices.margins) SideRow(MarginName(margin.difference), margin.side, format, out);
      return;
    case MarketKind::Totals:
      MarketHeading("大小球", out);
      return LineRows(prices.totals, TotalSides, format, out);
    case MarketKind::Handicaps:
      MarketHeading("让球", out);
      return LineRows(prices.handicaps, HandicapSides, format, out);
    case MarketKind::TeamTotals:
      // Team totals make two blocks, home and then away, each with its own heading.
      MarketHeading("主队进球", out);
      LineRows(prices.homeTotals, TotalSides, format, out);
      MarketHeading("客队进球", out);
      return LineRows(prices.awayTotals, TotalSides, format, out);
    default: return;  // the one-way markets, written above
  }
}

}  // namespace

void MarketHeading(std::string_view name, std::ostream& out) {
  fmt::print(out, "------------------{}---------------------------\n", name);
}

std::string Padded(std::string_view name, int width) {
  int columns = 0;
  // Counts columns from the UTF-8 bytes: a continuation byte adds 0, the lead byte of a non-ASCII
  // character 2, an ASCII byte 1. So 平局, six bytes long, counts as 4 and gets 8 spaces at width
  // 12.
  for (unsigned char c : name) columns += (c & 0xC0) == 0x80 ? 0 : (c >= 0x80 ? 2 : 1);
  // At least one space is added, so a name as wide as its column or wider does not run into the
  // next.
  return std::string(name) + std::string(std::max(1, width - columns), ' ');
}

std::string MarginName(int difference) {
  if (difference == 0) return "平局";
  // The sign chooses the winner and the number is shown without it: 2 gives 主胜2球 and -1 gives
  // 客胜1球.
  return fmt::format("{}{}球", difference > 0 ? "主胜" : "客胜", std::abs(difference));
}

void WriteMarketsText(const MatchMarkets& markets, std::ostream& out, OddsFormat prices) {
  if (!markets.prices) return;
  for (MarketKind kind : MarketKinds) {
    if (markets.asked.selection.has(kind)) WriteMarket(markets, kind, prices, out);
  }
}
