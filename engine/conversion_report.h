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
#include "engine/market_model_result.h"
#include "engine/number_text.h"

// Everything one run produced, as one value: what the window shows, the
// numbers behind it, and the failure that ended the run, if one did. Each
// field is set the moment its stage has made it, so after a failure exactly
// the fields made before it are set: an unset optional or an empty list is
// a stage the run never finished. The window copies it into its controls;
// rara-cli prints it as text, JSON or CSV.

// One ranked line of a market, with its fair prices as the ranking saw them.
struct RankedRow {
  std::string label;  // as the report prints it: "-0/0.5", "2.5"
  double value = 0;   // LineValue(label): "-0/0.5" -> -0.25
  // The fair prices (home or over, away or under) and their sum: the engine's
  // text cells, each with what SafeFloat reads from its text, the numbers
  // the ranking compared.
  TextCell home, away, sum;
  // Both prices scaled to the total water: set for a reported row once its
  // report line is made, and then the very values that line prints.
  std::optional<double> scaledHome, scaledAway;
};

// Why a run ended early: the engine's error, kind and whole message.
struct ConversionFailure {
  ConversionErrorKind kind = ConversionErrorKind::NotANumber;
  std::string message;  // may hold NUL bytes of the text it names
};

struct ConversionReport {
  // Margin removal: the four rate texts in the order the run makes them,
  // and the return rate with the implied probabilities once all four exist.
  std::optional<std::string> returnRateText, homeRateText, drawRateText, awayRateText;
  std::optional<MarginResult> margin;
  // The fit, one entry per scored grid when the request keeps the levels,
  // and the expectations it rounded.
  std::vector<FitLevel> fit;
  std::optional<GoalExpectations> expectations;
  // The market model's fit, for a run made with it (market_conversion.h);
  // never set by the window's method. `expectations` then holds its
  // expectations rounded to two decimals, which place the ladder.
  std::optional<MarketModelResult> model;
  // Every ranked line of each market, most even first; set once both
  // markets are ranked (nine lines each).
  std::array<std::vector<RankedRow>, 2> ranked;
  // The report lines in order: ten for a completed run.
  std::vector<std::string> reportLines;
  std::optional<ConversionFailure> failure;

  bool completed() const { return !failure; }
  const std::vector<RankedRow>& rows(Market market) const { return ranked[static_cast<int>(market) - 1]; }
  std::vector<RankedRow>& rows(Market market) { return ranked[static_cast<int>(market) - 1]; }
};

// Runs one conversion and returns all of it. A ConversionError ends the run
// as in the sink form, but lands in `failure` instead of being thrown; only
// running out of memory throws.
//   1.22 / 5.35 / 12.29, precision 3, water 3.9 -> completed, ten lines
//   "abc" / 5.35 / 12.29 -> failure NotANumber, nothing else set
//   3.1 / 1.66 / 5 -> rates and expectations set, then DivisionByZero
ConversionReport RunConversion(const ConversionRequest& request);

// Hands the report's texts to `sink` in the order the run made them: the
// rate texts, then the report lines. Delivers nothing about the failure.
void DeliverReport(const ConversionReport& report, ConversionResult& sink);
