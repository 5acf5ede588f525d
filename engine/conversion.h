#pragma once

#include <string>
#include <string_view>

#include "engine/conversion_error.h"

// The rules every front end shares. The window's precision box and
// rara-cli's --precision offer this range; a run itself takes any precision.
constexpr int MinPrecision = 3, MaxPrecision = 7;
// The total water a front end starts with.
constexpr std::string_view DefaultTotalWaterText = "3.9";
// How many of each market's ranked lines the report shows, scaled to the
// total water.
constexpr int ReportedRows = 3;

// What one press of 计算 asks for. The odds and the total water stay text:
// the run parses each where it first needs it, so a bad text fails the run at
// that point and not before.
struct ConversionRequest {
  std::string homeOddsText, drawOddsText, awayOddsText;
  int precision = MinPrecision;
  std::string totalWaterText;
  // Whether the report keeps the fit level by level, each level's smallest
  // error exact. Left out, the fit skips the exact scoring of the many
  // levels its screen settles on its own; every other text is the same.
  bool keepFitLevels = false;
};

// Where a run delivers what the user sees, each text the moment it is ready.
// The window writes them into its controls; the command line prints them.
class ConversionResult {
 public:
  virtual ~ConversionResult() = default;
  virtual void ShowReturnRate(std::string text) = 0;
  virtual void ShowHomeRate(std::string text) = 0;
  virtual void ShowDrawRate(std::string text) = 0;
  virtual void ShowAwayRate(std::string text) = 0;
  virtual void AppendReportLine(std::string line) = 0;
};

// Runs one whole conversion: parse the odds, remove the margin (four rate
// texts), fit the goal expectations, build, price and rank the lines, and
// append the ten report lines. Throws ConversionError at the first failure;
// whatever was delivered before it stays delivered.
//
// This is the sink form of the run, for callers that want each text handed
// to them; the form that returns everything as one value is in
// engine/conversion_report.h, and this one delivers that value's texts.
void RunConversion(const ConversionRequest& request, ConversionResult& sink);
