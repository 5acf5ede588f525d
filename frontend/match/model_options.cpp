/*
 * Reads the market model's options, both the method and the quotes, into a ModelOptions. The
 * method is read first, then the quotes, which come as values for one match and as column names
 * for a batch. Options that do not fit the kind of run are refused before any quote is read. The
 * model counts as enabled as soon as one of its options is given.
 */
#include "frontend/match/model_options.h"

#include <fmt/format.h>

#include "engine/market/margin_methods.h"

namespace {

// A column list of --ou-columns or --ah-columns, with the line's column or,
// for --ou-columns OVER,UNDER, the line every row shares.
QuoteColumns OverUnderColumns(const OptionTexts& texts) {
  const std::vector<std::string> names = texts.names("--ou-columns");
  // Three names are LINE,OVER,UNDER, so a shared line would contradict the line column. Two names
  // are OVER,UNDER and take their line from --ou-line.
  if (names.size() == 3) {
    if (texts.has("--ou-line")) {
      throw OptionError(fmt::format("{} is for {} OVER,UNDER; here the line has its own column", texts.name("--ou-line"),
                                    texts.name("--ou-columns")));
    }
    return {names[0], "", names[1], names[2]};
  }
  // Called for its check alone: a bad line throws here, and the text itself is kept as sharedLine
  // for the rows.
  texts.line("--ou-line");
  return {std::nullopt, texts.text("--ou-line"), names[0], names[1]};
}

QuoteColumns HandicapColumns(const OptionTexts& texts) {
  const std::vector<std::string> names = texts.names("--ah-columns");
  // The line always has its own column here, so sharedLine stays empty and unused.
  return {names[0], "", names[1], names[2]};
}

[[noreturn]] void Refuse(const OptionTexts& texts, const char* option, const char* rule, const char* other) {
  // A rule's {0} is the option, {1} the other option and {2} --batch, as in "--ou is for one
  // match; --batch takes --ou-columns". The rule arrives as a parameter, so fmt must parse it at
  // run time.
  throw OptionError(fmt::format(fmt::runtime(rule), texts.name(option), texts.name(other), texts.name("--batch")));
}

// One match takes quotes, a batch takes columns.
void ReadQuotes(const OptionTexts& texts, bool batch, ModelOptions& options) {
  if (batch && texts.has("--ou")) Refuse(texts, "--ou", "{0} is for one match; {2} takes {1}", "--ou-columns");
  if (batch && texts.has("--ah")) Refuse(texts, "--ah", "{0} is for one match; {2} takes {1}", "--ah-columns");
  if (!batch && texts.has("--ou-columns")) texts.refuse("--ou-columns", NeedsRefusal(texts.name("--batch")));
  if (!batch && texts.has("--ah-columns")) texts.refuse("--ah-columns", NeedsRefusal(texts.name("--batch")));
  if (texts.has("--ou-line") && !texts.has("--ou-columns")) {
    texts.refuse("--ou-line", NeedsRefusal(texts.name("--ou-columns")));
  }
  if (texts.has("--ou")) options.total = texts.quote("--ou");
  if (texts.has("--ah")) options.handicap = texts.quote("--ah");
  if (texts.has("--ou-columns")) options.totalColumns = OverUnderColumns(texts);
  if (texts.has("--ah-columns")) options.handicapColumns = HandicapColumns(texts);
}

}  // namespace

bool AsksForModel(const OptionTexts& texts) {
  // A new option of the market model must be added to this list, or giving it alone would leave
  // the model off.
  for (const char* option : {"--margin", "--model", "--rho", "--ou", "--ah", "--ou-columns", "--ou-line", "--ah-columns"}) {
    if (texts.has(option)) return true;
  }
  return false;
}

MarketModelOptions ModelMethodOf(const OptionTexts& texts) {
  MarketModelOptions model;
  // The dereference relies on every word the option table accepts for --margin having a method.
  if (texts.has("--margin")) model.margin = *MarginMethodNamed(texts.choice("--margin"));
  if (texts.has("--model")) {
    model.model = texts.choice("--model") == "poisson" ? ScoreModel::Poisson : ScoreModel::DixonColes;
  }
  if (texts.has("--rho")) {
    // Compares the model in force after --model has been read, so --rho has to come after it.
    if (model.model != ScoreModel::DixonColes) {
      texts.refuse("--rho", NeedsRefusal(fmt::format("{} dixon-coles", texts.name("--model"))));
    }
    model.rho = texts.number("--rho");
  }
  return model;
}

ModelOptions ModelOptionsOf(const OptionTexts& texts, bool batch) {
  ModelOptions options;
  options.enabled = AsksForModel(texts);
  options.model = ModelMethodOf(texts);
  options.oddsFormat = texts.oddsFormat("--odds-format");
  ReadQuotes(texts, batch, options);
  return options;
}
