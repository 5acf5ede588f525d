#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/conversion.h"
#include "frontend/match/market_options.h"
#include "frontend/match/model_options.h"
#include "frontend/match/offer_options.h"
#include "frontend/common/option_table.h"

// What one match or a batch is asked for, checked: the options record of
// rara-cli and of the Python functions that convert.

enum class OutputFormat { Text, Json, Csv, Jsonl };

constexpr int MaxJobs = 256;

struct Options {
  std::vector<std::string> odds;  // HOME DRAW AWAY of one match, as typed
  int precision = MinPrecision;
  std::string water = std::string(DefaultTotalWaterText);  // passed to the engine as text, like the window's
  OutputFormat format = OutputFormat::Text;
  bool detail = false;
  std::optional<std::string> batch;  // a CSV file, or "-" for standard input
  std::array<std::string, 3> columns = {"home", "draw", "away"};
  int jobs = 1;
  std::string output;  // empty or "-": standard output
  bool progress = true;  // a batch's progress bar, where a terminal shows it
  bool quiet = false;    // no progress bar and no summary of failed rows
  ModelOptions model;    // the market model, when any of its options is given
  std::optional<MarketOptions> markets;  // markets priced beside the report, when asked for
  std::optional<OfferOptions> offers;    // a book's offers held against the run's grid, when given
  // How the odds and quote prices read are written, and how the text
  // output writes its prices; `odds` hold decimal texts once checked.
  OddsFormat oddsFormat = OddsFormat::Decimal, priceFormat = OddsFormat::Decimal;
};

// A precision as a text: a whole number from 3 to 7, all of the text.
//   "3" -> 3   "7" -> 7   "2" "8" "3.0" " 3" "" -> nullopt
std::optional<int> PrecisionFromText(const std::string& text);

// The options of one match or a batch from the texts given (the command
// line's or Python's keywords), checked by the option table's rules; throws
// OptionError naming the option as `texts` names it. `odds` are one match's
// three texts; a batch has none.
Options OptionsOf(const OptionTexts& texts, const std::vector<std::string>& odds);
