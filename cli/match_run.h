#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/conversion.h"
#include "engine/conversion_error.h"
#include "engine/expectation_fit.h"
#include "engine/line_ladder.h"
#include "engine/margin_removal.h"

// Everything one conversion delivered and every table it let us watch, kept
// so that the text, JSON and CSV writers all print the same run. A failed run
// keeps what was delivered before the failure, and its message.

// One ranked line of a market. The fair prices and the sum are the engine's
// text cells read back as numbers; the scaled prices exist for the three
// reported rows of a run that completed.
struct RankedLine {
  std::string label;
  std::string homeText, awayText, sumText;  // as the engine stored them
  double home = 0, away = 0, sum = 0;
  std::optional<double> scaledHome, scaledAway;
};

// How many ranked rows the report shows per market.
constexpr int ReportedRows = 3;

struct MatchRun {
  ConversionRequest request;
  std::vector<std::string> rateTexts;  // return rate, home, draw, away, as delivered
  std::optional<MarginResult> margin;
  std::vector<FitLevel> levels;
  std::optional<GoalExpectations> goals;
  std::array<std::vector<RankedLine>, 2> ranked;  // handicap, total
  std::vector<std::string> reportLines;
  std::optional<std::string> error;  // the window's message for a failed run

  bool completed() const { return !error; }
  const std::vector<RankedLine>& lines(Market market) const {
    return ranked[static_cast<int>(market) - 1];
  }
};

// The text the window's message box shows for a failure: the message with a
// full stop added unless it already ends in punctuation at or below '.'.
//   "Floating point overflow" -> "Floating point overflow."
std::string WindowMessage(const ConversionError& error);

// "passed", "accepted" or "repeated", as the detail output names them.
const char* LevelOutcomeName(LevelOutcome outcome);

// Runs one conversion and keeps all of it; never throws ConversionError.
MatchRun RunMatch(const ConversionRequest& request);
