#pragma once

#include <string>
#include <vector>

#include "engine/conversion.h"

// The odds the benchmarks convert: the window's initial inputs and a few rows
// of real matches, read from the data file when it is there.
struct OddsCase {
  std::string name, home, draw, away;
};

std::vector<OddsCase> BenchCases();

// A sink that keeps nothing, so a benchmark measures the run alone.
class DiscardingSink : public ConversionResult {
 public:
  void ShowReturnRate(std::string) override {}
  void ShowHomeRate(std::string) override {}
  void ShowDrawRate(std::string) override {}
  void ShowAwayRate(std::string) override {}
  void AppendReportLine(std::string) override {}
};
