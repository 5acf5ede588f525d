#pragma once

#include <optional>
#include <string>

#include "frontend/match/market_options.h"
#include "frontend/match/offer_options.h"
#include "engine/conversion.h"
#include "engine/conversion_report.h"
#include "engine/market/market_conversion.h"

// One match as rara-cli prints it: what was asked, the engine's report of
// the run, and the message the user is shown. The text, JSON and CSV
// writers all print from this one value, so they cannot disagree.
struct MatchRun {
  ConversionRequest request;
  ConversionReport report;
  // The window's message for a failed run; for a batch row that could not
  // be run at all (a cell too many, a bad precision), why not. Empty when
  // the run completed.
  std::optional<std::string> error;
  // The markets priced from the run's grid, when they were asked for.
  std::optional<MatchMarkets> markets;
  // The offers held against the run's grid, when any were given.
  std::optional<MatchOffers> offers;

  bool completed() const { return !error; }
};

// "passed", "accepted" or "repeated", as the detail output names them.
const char* LevelOutcomeName(LevelOutcome outcome);

// Runs one conversion; never throws ConversionError.
MatchRun RunMatch(const ConversionRequest& request);

// The same on the market model's grid (engine/market/market_conversion.h).
MatchRun RunMatch(const ConversionRequest& request, const MarketQuotes& quotes, const MarketModelOptions& options);

struct Options;
// The one match the command line asks for: the window's method, or the
// market model when any of its options is given. rara-cli and the Python
// module both run a match through this.
MatchRun RunOneMatch(const Options& options);
