#pragma once

#include <array>
#include <optional>
#include <string>

#include "engine/market/market_model.h"

namespace CLI {
class App;
}

// rara-cli's options for the market model, beside the window's method. Any
// of them turns the model on; without them a run is the window's, byte for
// byte.
//   --margin METHOD            proportional (default), additive, power, odds-ratio, shin
//   --model poisson|dixon-coles
//   --rho R                    a fixed ρ for dixon-coles
//   --ou LINE:OVER:UNDER       an over/under quote of one match
//   --ah LINE:HOME:AWAY        a handicap quote of one match, home team's line
//   --ou-columns OVER,UNDER    batch: the over/under price columns, at --ou-line (2.5)
//   --ou-columns LINE,OVER,UNDER   ... or with the line in a column too
//   --ah-columns LINE,HOME,AWAY    batch: the handicap columns

// Where a batch row keeps a two-way quote: the column names, and the line
// itself when no column holds it.
struct QuoteColumns {
  std::optional<std::string> line;  // a column name
  double fixedLine = 0;             // used when `line` is empty
  std::string home, away;           // over and under on the total
};

struct ModelOptions {
  bool enabled = false;
  MarketModelOptions model;
  std::optional<TwoWayQuote> total, handicap;          // one match
  std::optional<QuoteColumns> totalColumns, handicapColumns;  // batch
};

// What CLI11 collects, checked into ModelOptions afterwards.
struct RawModelOptions {
  std::optional<std::string> margin, model, rho, ou, ah, ouColumns, ouLine, ahColumns;
};

void DefineModelOptions(CLI::App& app, RawModelOptions& raw);

// --margin, --model and --rho into `model`, as rara-cli and rara-cli
// backtest both take them; the message of the first problem.
//   --model normal -> "--model must be poisson or dixon-coles, not 'normal'"
//   --rho x with --model dixon-coles -> "--rho must be a number, not 'x'"
std::optional<std::string> CheckModelMethod(const std::optional<std::string>& margin,
                                            const std::optional<std::string>& scores,
                                            const std::optional<std::string>& rho, MarketModelOptions& model);

// Checks the texts and fills `options`; the message of the first problem.
//   --rho -0.1 without --model dixon-coles -> "--rho needs --model dixon-coles"
//   --ou 2.5:1.9 -> "--ou needs LINE:OVER:UNDER, such as 2.5:1.9:1.95, not '2.5:1.9'"
//   --ou 2.3:1.9:1.9 -> "--ou: '2.3' is not a whole, half or quarter line such as 2.5, -0.75 or -0.5/1"
//   --ou-columns in one match -> "--ou-columns needs --batch"
std::optional<std::string> CheckModelOptions(const RawModelOptions& raw, bool batch, ModelOptions& options);

// A quote from its three texts as a batch row or the command line holds
// them: the line (a number or a quarter label such as -0.5/1) and two
// prices. Throws ConversionError NotANumber naming the text that is not a
// line or not a number.
TwoWayQuote QuoteFromTexts(const std::string& line, const std::string& home, const std::string& away);
