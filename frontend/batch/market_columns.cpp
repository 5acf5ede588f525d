/*
 * Lays out the market columns of a batch row, both their names and their cells. The Walk class
 * goes through the markets asked for in one fixed order and hands each column to a list of names,
 * a cell sink, or both. MarketColumnNames runs it with names only, WalkMarketCells with a sink
 * only, and MarketCells is the latter with a sink that writes text. Names and cells line up only
 * when both walks get the same MarketOptions.
 */
#include "frontend/batch/market_columns.h"

#include <fmt/format.h>

#include "frontend/match/market_sides.h"

namespace {

// 0 rather than -0 for a level line read from "-0".
std::string LineText(double line) { return fmt::format("{}", line + 0.0); }

std::string PriceCell(const std::optional<double>& price) { return price ? fmt::format("{}", *price) : ""; }

// The cells as the batch writes them.
class TextCells : public MarketCellSink {
 public:
  void price(const std::optional<double>& price) override { cells.push_back(PriceCell(price)); }
  void score(const ScorePrice* score) override {
    cells.push_back(score ? fmt::format("{}-{}", score->home, score->away) : std::string());
  }
  CsvRecord cells;
};

// Names and cells are made by one walk over the markets asked for, so they
// cannot fall out of step: with no prices, every cell is empty. A column's
// name is made only when names are collected, as a row's cells need none.
class Walk {
 public:
  // Each pointer may be null: no `prices` gives empty cells, no `names` or no `cells` leaves that
  // output out.
  Walk(const MarketOptions& asked, const MarketPrices* prices, CsvRecord* names, MarketCellSink* cells)
      : m_asked(asked), m_prices(prices), m_names(names), m_cells(cells) {}

  void run() {
    // The order comes from MarketKinds, not from the order in which the markets were asked for.
    for (MarketKind kind : MarketKinds) {
      if (m_asked.selection.has(kind)) market(kind);
    }
  }

 private:
  template <class Name>
  void price(const Name& name, const std::optional<double>* price) {
    if (m_names) m_names->push_back(name());
    // A null pointer (row not priced) and an empty optional (side without a price) reach the sink
    // alike, as nothing.
    if (m_cells) m_cells->price(price ? *price : std::nullopt);
  }

  // Adds two columns per line, first side then second, so two lines give four columns. `rows` must
  // run parallel to `asked`: row i is taken as the prices of line i, unchecked.
  void lines(std::string_view prefix, const std::vector<double>& asked, const std::vector<LinePrice>* rows,
             const LineMarket& sides) {
    for (std::size_t i = 0; i < asked.size(); ++i) {
      const LinePrice* row = rows ? &(*rows)[i] : nullptr;
      const auto name = [&](std::string_view key) {
        // `key` is captured by value because it is a parameter of the outer lambda, gone by the
        // time the inner one is called.
        return [&, key] { return fmt::format("{}_{}_{}_price", prefix, LineText(asked[i]), key); };
      };
      price(name(sides.firstKey), row ? &row->first : nullptr);
      price(name(sides.secondKey), row ? &row->second : nullptr);
    }
  }

  void market(MarketKind kind) {
    const std::string_view name = MarketKindName(kind);
    const MarketPrices* p = m_prices;
    // One-way markets are described by a table, which also gives the member of MarketPrices to
    // read for each side. A kind found here returns before the switch.
    for (const OneWayMarket& market : OneWayMarkets) {
      if (market.kind != kind) continue;
      for (const SideName& side : market.used()) {
        price([&] { return fmt::format("{}_{}_price", name, side.key); }, p ? &(p->*side.side).price : nullptr);
      }
      return;
    }
    const MarketLines& asked = m_asked.lines;
    switch (kind) {
      case MarketKind::CorrectScore:
        for (int n = 1; n <= m_asked.correctScores; ++n) {
          // Ranks count from 1 and the vector from 0. Priced markets must hold at least
          // `correctScores` entries, as the index is not checked.
          const ScorePrice* score = p ? &p->correctScores[n - 1] : nullptr;
          // The score's own column bypasses price() because its cell is a ScorePrice, not a
          // number. It must be added before its price column for both outputs.
          if (m_names) m_names->push_back(fmt::format("{}_{}", name, n));
          if (m_cells) m_cells->score(score);
          price([&] { return fmt::format("{}_{}_price", name, n); }, score ? &score->side.price : nullptr);
        }
        return;
      case MarketKind::WinningMargin:
        for (int d = -GoalLimit; d <= GoalLimit; ++d) {
          // Shifts the margin to an index from 0: with a GoalLimit of 15, -15 reads entry 0, a
          // draw entry 15 and 15 entry 30, which makes 31 columns.
          price([&] { return fmt::format("{}_{}_price", name, d); },
                p ? &p->margins[d + GoalLimit].side.price : nullptr);
        }
        return;
      case MarketKind::Totals: return lines(name, asked.totals, p ? &p->totals : nullptr, TotalSides);
      case MarketKind::Handicaps: return lines(name, asked.handicaps, p ? &p->handicaps : nullptr, HandicapSides);
      case MarketKind::TeamTotals:
        // The formatted prefix is a temporary that lives until the call returns, long enough for
        // the view `lines` takes of it. All home lines come before the first away line.
        lines(fmt::format("{}_home", name), asked.teamTotals, p ? &p->homeTotals : nullptr, TotalSides);
        return lines(fmt::format("{}_away", name), asked.teamTotals, p ? &p->awayTotals : nullptr, TotalSides);
      default: return;  // the one-way markets, above
    }
  }

  const MarketOptions& m_asked;
  const MarketPrices* m_prices;
  CsvRecord* m_names;
  MarketCellSink* m_cells;
};

}  // namespace

CsvRecord MarketColumnNames(const MarketOptions& asked) {
  CsvRecord names;
  Walk(asked, nullptr, &names, nullptr).run();
  return names;
}

void WalkMarketCells(const MatchMarkets& markets, MarketCellSink& cells) {
  // Unpriced markets are still walked, so the sink gets one call per column and the row keeps its
  // full width.
  Walk(markets.asked, markets.prices ? &*markets.prices : nullptr, nullptr, &cells).run();
}

CsvRecord MarketCells(const MatchMarkets& markets) {
  TextCells text;
  WalkMarketCells(markets, text);
  return text.cells;
}
