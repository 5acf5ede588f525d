#include "engine/conversion.h"
#include "engine/conversion_report.h"

#include "engine/expectation_fit.h"
#include "engine/line_ladder.h"
#include "engine/line_pricing.h"
#include "engine/line_report.h"
#include "engine/margin_removal.h"
#include "engine/number_text.h"

namespace {

// An odds text parsed and stored: NotANumber, or Overflow beyond a double.
double OddsValue(const std::string& text) { return StoreDouble(StrictFloat(text)); }

// Keeps each text a stage delivers in the report, the moment it is made, so
// that a failure leaves exactly the texts made before it.
class ReportSink : public ConversionResult {
 public:
  explicit ReportSink(ConversionReport& report) : m_report(report) {}

  void ShowReturnRate(std::string text) override { m_report.returnRateText = std::move(text); }
  void ShowHomeRate(std::string text) override { m_report.homeRateText = std::move(text); }
  void ShowDrawRate(std::string text) override { m_report.drawRateText = std::move(text); }
  void ShowAwayRate(std::string text) override { m_report.awayRateText = std::move(text); }
  void AppendReportLine(std::string line) override { m_report.reportLines.push_back(std::move(line)); }

 private:
  ConversionReport& m_report;
};

class FitRecorder : public FitObserver {
 public:
  explicit FitRecorder(std::vector<FitLevel>& levels) : m_levels(levels) {}
  void OnLevel(const FitLevel& level) override { m_levels.push_back(level); }

 private:
  std::vector<FitLevel>& m_levels;
};

// The market's ranked rows as values. The cells are read back the way the
// ranking reads them, so the numbers are the ones it compared.
std::vector<RankedRow> RankedRows(const RankedTable& ranked, Market market) {
  std::vector<RankedRow> rows;
  for (int n = 1; n <= ranked.count(market); ++n) {
    RankedRow row;
    row.label = ranked.at(n, PriceColumn::Label, market);
    row.value = LineValue(row.label);
    row.homeText = ranked.at(n, PriceColumn::Home, market);
    row.awayText = ranked.at(n, PriceColumn::Away, market);
    row.sumText = ranked.at(n, PriceColumn::Sum, market);
    row.home = SafeFloat(row.homeText);
    row.away = SafeFloat(row.awayText);
    row.sum = SafeFloat(row.sumText);
    rows.push_back(std::move(row));
  }
  return rows;
}

// The stages in the order of a run, each leaving what it made in `report`.
void RunStages(const ConversionRequest& request, ConversionReport& report) {
  const double home = OddsValue(request.homeOddsText);
  const double draw = OddsValue(request.drawOddsText);
  const double away = OddsValue(request.awayOddsText);

  ReportSink sink(report);
  report.margin = MarginRemoval(home, draw, away, sink);
  FitRecorder fit(report.fit);
  const GoalExpectations goals = ExpectationFit(report.margin->probs, request.precision, &fit);
  report.expectations = goals;

  const LineLadder ladder = BuildLineLadder(goals.home, goals.away);
  const OutcomeTable outcomes = TallyOutcomes(goals.home, goals.away, ladder);
  PriceTable prices = PriceRungs(outcomes, ladder);

  RankedTable ranked;
  for (Market market : Markets) RankMarket(prices, market, ranked);
  for (Market market : Markets) report.rows(market) = RankedRows(ranked, market);
  for (Market market : Markets) {
    ReportMarket(ranked, market, request.totalWaterText, sink, [&](int n, const ReportedRow& row) {
      RankedRow& kept = report.rows(market)[n - 1];
      kept.scaledHome = row.home;
      kept.scaledAway = row.away;
    });
  }
}

}  // namespace

ConversionReport RunConversion(const ConversionRequest& request) {
  ConversionReport report;
  try {
    RunStages(request, report);
  } catch (const ConversionError& error) {
    report.failure = ConversionFailure{error.kind(), error.message()};
  }
  return report;
}

void DeliverReport(const ConversionReport& report, ConversionResult& sink) {
  // The rate texts are made in this order and a failure stops the run
  // between them, so the first one unset ends the list.
  if (!report.returnRateText) return;
  sink.ShowReturnRate(*report.returnRateText);
  if (!report.homeRateText) return;
  sink.ShowHomeRate(*report.homeRateText);
  if (!report.drawRateText) return;
  sink.ShowDrawRate(*report.drawRateText);
  if (!report.awayRateText) return;
  sink.ShowAwayRate(*report.awayRateText);
  for (const std::string& line : report.reportLines) sink.AppendReportLine(line);
}

// The sink form is the report form with its texts delivered afterwards: a
// caller sees the same texts in the same order, then the same error.
void RunConversion(const ConversionRequest& request, ConversionResult& sink) {
  const ConversionReport report = RunConversion(request);
  DeliverReport(report, sink);
  if (report.failure) throw ConversionError(report.failure->kind, report.failure->message);
}
