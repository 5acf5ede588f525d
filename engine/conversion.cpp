#include "engine/conversion.h"
#include "engine/conversion_report.h"

#include "engine/expectation_fit.h"
#include "engine/line_ladder.h"
#include "engine/line_pricing.h"
#include "engine/line_report.h"
#include "engine/margin_removal.h"
#include "engine/number_text.h"
#include "engine/report_stages.h"

namespace {

// An odds text parsed and stored: NotANumber, or Overflow beyond a double.
double OddsValue(const std::string& text) { return StoreDouble(StrictFloat(text)); }

class FitRecorder : public FitObserver {
 public:
  explicit FitRecorder(std::vector<FitLevel>& levels) : m_levels(levels) {}
  void OnLevel(const FitLevel& level) override { m_levels.push_back(level); }

 private:
  std::vector<FitLevel>& m_levels;
};

// The stages in the order of a run, each leaving what it made in `report`.
void RunStages(const ConversionRequest& request, ConversionReport& report) {
  const double home = OddsValue(request.homeOddsText);
  const double draw = OddsValue(request.drawOddsText);
  const double away = OddsValue(request.awayOddsText);

  ReportSink sink(report);
  report.margin = MarginRemoval(home, draw, away, sink);
  FitRecorder fit(report.fit);
  const GoalExpectations goals =
      ExpectationFit(report.margin->probs, request.precision, request.keepFitLevels ? &fit : nullptr);
  report.expectations = goals;

  const LineLadder ladder = BuildLineLadder(goals.home, goals.away);
  PriceRankAndReport(ladder, TallyOutcomes(goals.home, goals.away, ladder), request.totalWaterText, report);
}

}  // namespace

ConversionReport RunConversion(const ConversionRequest& request) {
  return ReportOfStages([&](ConversionReport& report) { RunStages(request, report); });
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
