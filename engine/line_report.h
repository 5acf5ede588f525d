#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "engine/conversion.h"
#include "engine/line_pricing.h"

// Ranks each market's priced rows by the sum of their two fair prices,
// smallest (most even) first, keeping each numeric line once, and reports the
// top three with both prices scaled so they add up to the total water.

// 80 text cells indexed [row 1..10][column 1..4][market], with the count of
// filled rows per market. Rows fill from 1 upward and never move.
struct RankedTable {
  std::array<TextCell, MarketRowCount * PriceColumnCount * 2> cells;
  std::array<int, 2> counts{};

  TextCell& at(int row, PriceColumn column, Market market) {
    return cells[Index(row, column, market)];
  }
  const TextCell& at(int row, PriceColumn column, Market market) const {
    return cells[Index(row, column, market)];
  }
  int& count(Market market) { return counts[static_cast<int>(market) - 1]; }
  int count(Market market) const { return counts[static_cast<int>(market) - 1]; }

 private:
  static int Index(int row, PriceColumn column, Market market) {
    return ((row - 1) * PriceColumnCount + (static_cast<int>(column) - 1)) * 2 +
           (static_cast<int>(market) - 1);
  }
};

// A selection sort of the market's ten rows on their sums (a sum of 1 or less
// never displaces a choice), dropping a row whose numeric label is already
// ranked. Moves the ranked rows' cells out of `prices`, leaving those cells
// empty; cannot fail.
void RankMarket(PriceTable& prices, Market market, RankedTable& ranked);

// The header lines of the report, byte for byte.
extern const std::string_view HandicapHeader;  // "------------------亚洲盘口---------------------------  "
extern const std::string_view TotalHeader;     // "------------------大小球盘口---------------------------  "
extern const std::string_view ColumnHeader;    // "序号     主水               盘口               客水  "

// One price of a ranked row scaled to the total water W:
// RoundDigits(2, price × W ÷ sum), the product in extended, the quotient
// stored as a double. Throws Overflow, DivisionByZero or InvalidOperation.
double ScaledPrice(const TextCell& price, const TextCell& sum, Extended totalWater);

// The report's line of row n: its two prices and the line between them,
// spaced as the window's report is.
//   1, "1.94", "-1.5", "1.96" -> "  1           1.94              -1.5                1.96"
std::string ReportRowLine(int n, std::string_view home, std::string_view label, std::string_view away);

// One row of a market's report: the two scaled prices and the line that
// prints them.
struct ReportedRow {
  double home = 0, away = 0;
  std::string line;
};

// Sees row n (1..ReportedRows) of a market's report just before its line is
// delivered, for a caller that keeps the prices beside the text.
using ReportedRowHook = std::function<void(int n, const ReportedRow& row)>;

// Delivers the market's header, the column header and the top three rows.
// Throws NotANumber for a bad water text after the two header lines, and
// Overflow, DivisionByZero or InvalidOperation at the row that causes it.
void ReportMarket(const RankedTable& ranked, Market market, const std::string& totalWaterText,
                  ConversionResult& sink, const ReportedRowHook& onRow = nullptr);
