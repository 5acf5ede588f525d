#include "engine/report_stages.h"

#include "engine/line_report.h"
#include "engine/number_text.h"

namespace {

// The market's ranked rows as values. The cells are read back the way the
// ranking reads them, so the numbers are the ones it compared.
std::vector<RankedRow> RankedRows(const RankedTable& ranked, Market market) {
  std::vector<RankedRow> rows;
  rows.reserve(ranked.count(market));
  for (int n = 1; n <= ranked.count(market); ++n) {
    RankedRow& row = rows.emplace_back();
    row.label = ranked.at(n, PriceColumn::Label, market).text();
    row.value = LineValue(row.label);
    row.home = ranked.at(n, PriceColumn::Home, market);
    row.away = ranked.at(n, PriceColumn::Away, market);
    row.sum = ranked.at(n, PriceColumn::Sum, market);
  }
  return rows;
}

}  // namespace

void PriceRankAndReport(const LineLadder& ladder, const OutcomeTable& outcomes,
                        const std::string& totalWaterText, ConversionReport& report) {
  PriceTable prices = PriceRungs(outcomes, ladder);
  RankedTable ranked;
  for (Market market : Markets) RankMarket(prices, market, ranked);
  for (Market market : Markets) report.rows(market) = RankedRows(ranked, market);
  // Each market's header, column header and rows, kept without regrowing.
  report.reportLines.reserve(report.reportLines.size() + Markets.size() * (2 + ReportedRows));
  ReportSink sink(report);
  for (Market market : Markets) {
    ReportMarket(ranked, market, totalWaterText, sink, [&](int n, const ReportedRow& row) {
      RankedRow& kept = report.rows(market)[n - 1];
      kept.scaledHome = row.home;
      kept.scaledAway = row.away;
    });
  }
}

ConversionReport ReportOfStages(const std::function<void(ConversionReport&)>& stages) {
  ConversionReport report;
  try {
    stages(report);
  } catch (const ConversionError& error) {
    report.failure = ConversionFailure{error.kind(), error.message()};
  }
  return report;
}
