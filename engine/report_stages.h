#pragma once

#include <functional>
#include <string>

#include "engine/conversion.h"
#include "engine/conversion_report.h"
#include "engine/line_ladder.h"
#include "engine/line_pricing.h"

// The parts of a run that the window's method and the market model share:
// what keeps a run's texts in its report, the stages from the priced ladder
// to the report lines, and the rule that a failure ends up in the report.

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

// Prices the ladder's rungs from `outcomes`, ranks both markets and makes
// the report lines, keeping the ranked rows, their scaled prices and the
// lines in `report`. Throws as PriceRungs and ReportMarket do.
void PriceRankAndReport(const LineLadder& ladder, const OutcomeTable& outcomes,
                        const std::string& totalWaterText, ConversionReport& report);

// Runs `stages` on a fresh report; a ConversionError they throw lands in the
// report's `failure` with whatever they made before it.
ConversionReport ReportOfStages(const std::function<void(ConversionReport&)>& stages);
