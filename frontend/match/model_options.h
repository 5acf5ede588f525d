#pragma once

#include <array>
#include <optional>
#include <string>

#include "engine/market/market_model.h"
#include "frontend/common/option_table.h"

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
  std::string sharedLine;           // used when `line` is empty: the checked text of --ou-line
  std::string home, away;           // over and under on the total
};

struct ModelOptions {
  bool enabled = false;
  MarketModelOptions model;
  std::optional<TwoWayQuote> total, handicap;          // one match
  std::optional<QuoteColumns> totalColumns, handicapColumns;  // batch
  OddsFormat oddsFormat = OddsFormat::Decimal;  // how a batch's quote prices are written
};

// The market model's options from the texts given; throws OptionError with
// the message of the first problem, naming options as `texts` does.
//   --rho -0.1 without --model dixon-coles -> "--rho needs --model dixon-coles"
//   --ou 2.5:1.9 -> "--ou needs LINE:OVER:UNDER, such as 2.5:1.9:1.95, not '2.5:1.9'"
//   --ou 2.3:1.9:1.9 -> "--ou: '2.3' is not a whole, half or quarter line such as 2.5, -0.75 or -0.5/1"
//   --ou-columns in one match -> "--ou-columns needs --batch"
ModelOptions ModelOptionsOf(const OptionTexts& texts, bool batch);

// --margin, --model and --rho into a model, as every command takes them.
//   --model normal -> "--model must be poisson or dixon-coles, not 'normal'"
//   --rho x with --model dixon-coles -> "--rho must be a number, not 'x'"
MarketModelOptions ModelMethodOf(const OptionTexts& texts);

// Whether any of the market model's options is given.
bool AsksForModel(const OptionTexts& texts);
