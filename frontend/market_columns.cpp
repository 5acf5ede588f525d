/*
 * Turns the markets asked for into CSV column names and, for one run, into the cells under them.
 * Both public functions make the same Walk, which goes through MarketKinds in order and appends a
 * name and a cell together in add; one then keeps the names, the other the cells. The number of
 * columns follows from the options alone, so a row lines up with the header only when both were
 * made from the same options.
 */
#include "frontend/market_columns.h"

#include <fmt/format.h>

#include "frontend/market_sides.h"

namespace {

// 0 rather than -0 for a level line read from "-0".
std::string LineText(double line) { return fmt::format("{}", line + 0.0); }

// The bare {} prints the shortest decimal that reads back as the same double, so the cell loses no
// digits.
std::string PriceCell(const std::optional<double>& price) { return price ? fmt::format("{}", *price) : ""; }

// Names and cells are made by one walk over the markets asked for, so they
// cannot fall out of step: with no prices, every cell is empty.
class Walk {
 public:
  Walk(const MarketOptions& asked, const MarketPrices* prices) : m_asked(asked), m_prices(prices) {}

  void run() {
    for (MarketKind kind : MarketKinds) {
      if (m_asked.selection.has(kind)) market(kind);
    }
  }
  CsvRecord names, cells;

 private:
  void add(std::string name, std::string cell) {
    names.push_back(std::move(name));
    cells.push_back(m_prices ? std::move(cell) : std::string());
  }

  void lines(std::string_view prefix, const std::vector<double>& asked, const std::vector<LinePrice>* rows,
             const LineMarket& sides) {
    for (std::size_t i = 0; i < asked.size(); ++i) {
      // Rows are matched to the asked lines by index alone, so they must stand in the same order
      // and be at least as many.
      const LinePrice* row = rows ? &(*rows)[i] : nullptr;
      const std::string line = LineText(asked[i]);
      add(fmt::format("{}_{}_{}_price", prefix, line, sides.firstKey), row ? PriceCell(row->first) : "");
      add(fmt::format("{}_{}_{}_price", prefix, line, sides.secondKey), row ? PriceCell(row->second) : "");
    }
  }

  void market(MarketKind kind) {
    const std::string_view name = MarketKindName(kind);
    for (const OneWayMarket& market : OneWayMarkets) {
      if (market.kind != kind) continue;
      for (const SideName& side : market.used()) {
        add(fmt::format("{}_{}_price", name, side.key), m_prices ? PriceCell((m_prices->*side.side).price) : "");
      }
      return;
    }
    const MarketPrices* p = m_prices;
    const MarketLines& asked = m_asked.lines;
    switch (kind) {
      case MarketKind::CorrectScore:
        for (int n = 1; n <= m_asked.correctScores; ++n) {
          // Column names count from 1 and the list from 0, so when there are prices they must hold
          // at least as many scores as were asked for.
          const ScorePrice* score = p ? &p->correctScores[n - 1] : nullptr;
          add(fmt::format("{}_{}", name, n), score ? fmt::format("{}-{}", score->home, score->away) : "");
          add(fmt::format("{}_{}_price", name, n), score ? PriceCell(score->side.price) : "");
        }
        return;
      case MarketKind::WinningMargin:
        for (int d = -GoalLimit; d <= GoalLimit; ++d) {
          // Adding GoalLimit turns a difference into an index from 0: were the limit 3, -3 would
          // read entry 0 and 2 entry 5. The margins must therefore run upwards without gaps.
          add(fmt::format("{}_{}_price", name, d), p ? PriceCell(p->margins[d + GoalLimit].side.price) : "");
        }
        return;
      case MarketKind::Totals: return lines(name, asked.totals, p ? &p->totals : nullptr, TotalSides);
      case MarketKind::Handicaps: return lines(name, asked.handicaps, p ? &p->handicaps : nullptr, HandicapSides);
      case MarketKind::TeamTotals:
        lines(fmt::format("{}_home", name), asked.teamTotals, p ? &p->homeTotals : nullptr, TotalSides);
        return lines(fmt::format("{}_away", name), asked.teamTotals, p ? &p->awayTotals : nullptr, TotalSides);
      default: return;  // the one-way markets, above
    }
  }

  const MarketOptions& m_asked;
  const MarketPrices* m_prices;
};

}  // namespace

CsvRecord MarketColumnNames(const MarketOptions& asked) {
  Walk walk(asked, nullptr);
  walk.run();
  return walk.names;
}

CsvRecord MarketCells(const MatchMarkets& markets) {
  Walk walk(markets.asked, markets.prices ? &*markets.prices : nullptr);
  walk.run();
  return walk.cells;
}
