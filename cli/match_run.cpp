#include "cli/match_run.h"

#include "engine/conversion_trace.h"
#include "engine/line_report.h"
#include "engine/number_text.h"

namespace {

// Sink and trace in one: stores each delivery and table as the run makes it.
class Recorder : public ConversionResult, public ConversionTrace {
 public:
  explicit Recorder(MatchRun& run) : m_run(run) {}

  void ShowReturnRate(std::string text) override { m_run.rateTexts.push_back(std::move(text)); }
  void ShowHomeRate(std::string text) override { m_run.rateTexts.push_back(std::move(text)); }
  void ShowDrawRate(std::string text) override { m_run.rateTexts.push_back(std::move(text)); }
  void ShowAwayRate(std::string text) override { m_run.rateTexts.push_back(std::move(text)); }
  void AppendReportLine(std::string line) override { m_run.reportLines.push_back(std::move(line)); }

  void OnMargin(const MarginResult& margin) override { m_run.margin = margin; }
  void OnLevel(const FitLevel& level) override { m_run.levels.push_back(level); }
  void OnGoals(const GoalExpectations& goals) override { m_run.goals = goals; }
  void OnRanked(const RankedTable& ranked) override {
    for (Market market : Markets) KeepRanked(ranked, market);
  }

 private:
  void KeepRanked(const RankedTable& ranked, Market market) {
    auto& lines = m_run.ranked[static_cast<int>(market) - 1];
    for (int row = 1; row <= ranked.count(market); ++row) {
      RankedLine line;
      line.label = ranked.at(row, PriceColumn::Label, market);
      line.homeText = ranked.at(row, PriceColumn::Home, market);
      line.awayText = ranked.at(row, PriceColumn::Away, market);
      line.sumText = ranked.at(row, PriceColumn::Sum, market);
      // The engine itself reads its cells this way, so these are the values
      // the ranking compared.
      line.home = SafeFloat(line.homeText);
      line.away = SafeFloat(line.awayText);
      line.sum = SafeFloat(line.sumText);
      lines.push_back(std::move(line));
    }
  }

  MatchRun& m_run;
};

// The scaled prices the report printed. Only called once the run completed,
// so the same arithmetic has already succeeded inside it and cannot throw.
void AddScaledPrices(MatchRun& run) {
  for (auto& lines : run.ranked) {
    for (std::size_t row = 0; row < lines.size() && row < ReportedRows; ++row) {
      RankedLine& line = lines[row];
      line.scaledHome = ScaledPrice(line.homeText, line.sumText, run.request.totalWaterText);
      line.scaledAway = ScaledPrice(line.awayText, line.sumText, run.request.totalWaterText);
    }
  }
}

}  // namespace

std::string WindowMessage(const ConversionError& error) {
  return ShownMessage(error.message());
}

const char* LevelOutcomeName(LevelOutcome outcome) {
  switch (outcome) {
    case LevelOutcome::Passed: return "passed";
    case LevelOutcome::Accepted: return "accepted";
    case LevelOutcome::Repeated: return "repeated";
  }
  return "?";
}

MatchRun RunMatch(const ConversionRequest& request) {
  MatchRun run;
  run.request = request;
  Recorder recorder(run);
  try {
    RunConversion(request, recorder, &recorder);
    AddScaledPrices(run);
  } catch (const ConversionError& error) {
    run.error = WindowMessage(error);
  }
  return run;
}
