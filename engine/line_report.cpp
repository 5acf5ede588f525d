#include "engine/line_report.h"

#include <utility>

#include "engine/number_text.h"

const std::string_view HandicapHeader = "------------------亚洲盘口---------------------------  ";
const std::string_view TotalHeader = "------------------大小球盘口---------------------------  ";
const std::string_view ColumnHeader = "序号     主水               盘口               客水  ";

namespace {

// The market's rows in the order the selection sort has put them so far:
// positions of the price table, swapped here rather than the rows themselves.
using RowOrder = std::array<int, MarketRowCount>;

// A numeric label already ranked; split labels and the level line read as 0
// and are never repeats.
bool IsRepeat(const RankedTable& ranked, Market market, const TextCell& label) {
  const double line = label.value();
  if (line == 0) return false;
  for (int row = 1; row <= ranked.count(market); ++row) {
    if (ranked.at(row, PriceColumn::Label, market).value() == line) return true;
  }
  return false;
}

// The place in `order`, from `first` on, of the smallest sum; the earlier row
// keeps ties, and a sum of 1 or less never displaces the choice.
int SmallestSum(const PriceTable& prices, Market market, const RowOrder& order, int first) {
  int chosen = first;
  double best = prices.row(order[first], PriceColumn::Sum, market).value();
  for (int j = first + 1; j < MarketRowCount; ++j) {
    const double v = prices.row(order[j], PriceColumn::Sum, market).value();
    if (v < best && v > 1) {
      chosen = j;
      best = v;
    }
  }
  return chosen;
}


}  // namespace

std::string ReportRowLine(int n, std::string_view home, std::string_view label, std::string_view away) {
  std::string line;
  line.reserve(48 + home.size() + label.size() + away.size());
  line.append(2, ' ').append(std::to_string(n)).append(11, ' ').append(home);
  line.append(14, ' ').append(label).append(16, ' ').append(away);
  return line;
}

void RankMarket(PriceTable& prices, Market market, RankedTable& ranked) {
  ranked.count(market) = 0;
  RowOrder order;
  for (int i = 0; i < MarketRowCount; ++i) order[i] = i + 1;
  for (int i = 0; i < MarketRowCount; ++i) {
    const int chosen = SmallestSum(prices, market, order, i);
    const int position = order[chosen];
    if (!IsRepeat(ranked, market, prices.row(position, PriceColumn::Label, market))) {
      const int row = ++ranked.count(market);
      // A chosen row is never looked at again.
      for (int c = 1; c <= PriceColumnCount; ++c) {
        const auto column = static_cast<PriceColumn>(c);
        ranked.at(row, column, market) = std::move(prices.row(position, column, market));
      }
    }
    std::swap(order[i], order[chosen]);
  }
}

double ScaledPrice(const TextCell& price, const TextCell& sum, Extended totalWater) {
  // The water stays in extended precision as parsed; only the quotient is
  // stored, and it is that double which is rounded to two decimals.
  const Extended product = CheckedExtended(price.value() * totalWater);
  return RoundDigits(2, StoreDouble(Quotient(product, sum.value())));
}

void ReportMarket(const RankedTable& ranked, Market market, const std::string& totalWaterText,
                  ConversionResult& sink, const ReportedRowHook& onRow) {
  sink.AppendReportLine(std::string(market == Market::Handicap ? HandicapHeader : TotalHeader));
  sink.AppendReportLine(std::string(ColumnHeader));
  // Read where the first row needs it: a bad water text fails after the
  // two header lines.
  const Extended water = StrictFloat(totalWaterText);
  for (int n = 1; n <= ReportedRows; ++n) {
    const TextCell& sum = ranked.at(n, PriceColumn::Sum, market);
    ReportedRow row;
    row.home = ScaledPrice(ranked.at(n, PriceColumn::Home, market), sum, water);
    row.away = ScaledPrice(ranked.at(n, PriceColumn::Away, market), sum, water);
    row.line = ReportRowLine(n, FloatText(row.home), ranked.at(n, PriceColumn::Label, market).text(),
                             FloatText(row.away));
    if (onRow) onRow(n, row);
    sink.AppendReportLine(std::move(row.line));
  }
}
