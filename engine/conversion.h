#pragma once

#include <string>

#include "engine/conversion_error.h"

// What one press of 计算 asks for. The odds and the total water stay text:
// the run parses each where it first needs it, so a bad text fails the run at
// that point and not before.
struct ConversionRequest {
  std::string homeOddsText, drawOddsText, awayOddsText;
  int precision = 3;
  std::string totalWaterText;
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
void RunConversion(const ConversionRequest& request, ConversionResult& sink);
