/*
 * Collects the market model's command-line texts and checks them into a ModelOptions in two
 * passes. DefineModelOptions binds the CLI11 options to optional strings in RawModelOptions; after
 * the parse, CheckModelOptions works on those strings. It settles margin, score model and rho
 * first, then the quotes or quote columns, and stops at the first problem, returned as a message;
 * an empty result means success. QuoteFromTexts throws instead, so CheckQuote catches its
 * ConversionError and turns it into such a message.
 */
#include "cli/model_options.h"

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "engine/number_text.h"

namespace {

// N separators give N + 1 parts, with empty ones kept: "2.5::1.9" gives "2.5", "" and "1.9", and
// an empty text gives one empty part. The callers rely on this when they count parts.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + 1) {
    parts.push_back(text.substr(start, at - start));
  }
  parts.push_back(text.substr(start));
  return parts;
}

// --ou LINE:OVER:UNDER or --ah LINE:HOME:AWAY.
std::optional<std::string> CheckQuote(const char* option, const char* shape, const char* example,
                                      const std::string& text, std::optional<TwoWayQuote>& quote) {
  const std::vector<std::string> parts = Split(text, ':');
  if (parts.size() != 3) return fmt::format("{} needs {}, such as {}, not '{}'", option, shape, example, text);
  try {
    // Assigned only when all three texts convert; if one throws, `quote` keeps its earlier value.
    quote = QuoteFromTexts(parts[0], parts[1], parts[2]);
  } catch (const ConversionError& error) {
    return fmt::format("{}: {}", option, error.message());
  }
  return std::nullopt;
}

std::optional<std::string> CheckOverUnderColumns(const RawModelOptions& raw, ModelOptions& options) {
  const std::vector<std::string> names = Split(*raw.ouColumns, ',');
  // The count alone would let "over," through, since it splits into "over" and an empty name.
  const bool blank = std::any_of(names.begin(), names.end(), [](const auto& n) { return n.empty(); });
  if ((names.size() != 2 && names.size() != 3) || blank) {
    return fmt::format("--ou-columns needs OVER,UNDER or LINE,OVER,UNDER, not '{}'", *raw.ouColumns);
  }
  QuoteColumns columns;
  if (names.size() == 3) {
    if (raw.ouLine) return "--ou-line is for --ou-columns OVER,UNDER; here the line has its own column";
    // The 0 only fills the fixedLine slot: with a line column named, QuoteOf takes the line from
    // the row's cell.
    columns = {names[0], 0, names[1], names[2]};
  } else {
    // The default is a number, so an empty `line` can come only from a text that was given, and
    // the message may dereference raw.ouLine.
    const std::optional<double> line = raw.ouLine ? LineFromText(*raw.ouLine) : 2.5;
    if (!line) return fmt::format("--ou-line must be a whole, half or quarter line, not '{}'", *raw.ouLine);
    columns = {std::nullopt, *line, names[0], names[1]};
  }
  options.totalColumns = columns;
  return std::nullopt;
}

std::optional<std::string> CheckHandicapColumns(const std::string& text, ModelOptions& options) {
  const std::vector<std::string> names = Split(text, ',');
  const bool blank = std::any_of(names.begin(), names.end(), [](const auto& n) { return n.empty(); });
  if (names.size() != 3 || blank) return fmt::format("--ah-columns needs LINE,HOME,AWAY, not '{}'", text);
  options.handicapColumns = QuoteColumns{names[0], 0, names[1], names[2]};
  return std::nullopt;
}

// One match takes quotes, a batch takes columns.
std::optional<std::string> CheckQuotes(const RawModelOptions& raw, bool batch, ModelOptions& options) {
  // The checks for the wrong mode come before any text is read, so --ou with --batch gets this
  // message even when its quote is malformed.
  if (batch && raw.ou) return "--ou is for one match; --batch takes --ou-columns";
  if (batch && raw.ah) return "--ah is for one match; --batch takes --ah-columns";
  if (!batch && raw.ouColumns) return "--ou-columns needs --batch";
  if (!batch && raw.ahColumns) return "--ah-columns needs --batch";
  if (raw.ouLine && !raw.ouColumns) return "--ou-line needs --ou-columns";
  if (raw.ou) {
    if (auto problem = CheckQuote("--ou", "LINE:OVER:UNDER", "2.5:1.9:1.95", *raw.ou, options.total)) return problem;
  }
  if (raw.ah) {
    if (auto problem = CheckQuote("--ah", "LINE:HOME:AWAY", "-0.75:1.95:1.9", *raw.ah, options.handicap)) return problem;
  }
  if (raw.ouColumns) {
    if (auto problem = CheckOverUnderColumns(raw, options)) return problem;
  }
  if (raw.ahColumns) return CheckHandicapColumns(*raw.ahColumns, options);
  return std::nullopt;
}

}  // namespace

// CLI11 keeps references to the members of `raw`, so `raw` must outlive the parse. A member still
// empty afterwards means the option was not given.
void DefineModelOptions(CLI::App& app, RawModelOptions& raw) {
  const char* group = "Market model (any of these replaces the window's method)";
  app.add_option("--margin", raw.margin, "margin removal: proportional, additive, power, odds-ratio, shin")
      ->type_name("METHOD")
      ->group(group);
  app.add_option("--model", raw.model, "score model: poisson or dixon-coles")->type_name("MODEL")->group(group);
  app.add_option("--rho", raw.rho, "fixed Dixon-Coles rho (default: fitted to --ou/--ah, else -0.09)")
      ->type_name("R")
      ->group(group);
  app.add_option("--ou", raw.ou, "over/under quote of the match to fit to")->type_name("LINE:OVER:UNDER")->group(group);
  app.add_option("--ah", raw.ah, "handicap quote, home team's line (-0.75: home gives 0.75)")
      ->type_name("LINE:HOME:AWAY")
      ->group(group);
  app.add_option("--ou-columns", raw.ouColumns, "batch: over/under columns")
      ->type_name("OVER,UNDER|LINE,OVER,UNDER")
      ->group(group);
  app.add_option("--ou-line", raw.ouLine, "batch: the line of --ou-columns OVER,UNDER (default 2.5)")
      ->type_name("LINE")
      ->group(group);
  app.add_option("--ah-columns", raw.ahColumns, "batch: handicap columns")->type_name("LINE,HOME,AWAY")->group(group);
}

// Writes each field as soon as its text passes, so `model` may be partly changed when a message
// comes back.
std::optional<std::string> CheckModelMethod(const std::optional<std::string>& margin,
                                            const std::optional<std::string>& scores,
                                            const std::optional<std::string>& rho, MarketModelOptions& model) {
  if (margin) {
    const auto method = MarginMethodNamed(*margin);
    if (!method) {
      return fmt::format("--margin must be proportional, additive, power, odds-ratio or shin, not '{}'", *margin);
    }
    model.margin = *method;
  }
  if (scores) {
    if (*scores != "poisson" && *scores != "dixon-coles") {
      return fmt::format("--model must be poisson or dixon-coles, not '{}'", *scores);
    }
    model.model = *scores == "poisson" ? ScoreModel::Poisson : ScoreModel::DixonColes;
  }
  if (rho) {
    // Tests the resulting model rather than `scores`, so this has to follow the step above; a
    // Dixon-Coles model the caller had already set in `model` counts too.
    if (model.model != ScoreModel::DixonColes) return "--rho needs --model dixon-coles";
    try {
      model.rho = static_cast<double>(StrictFloat(*rho));
    } catch (const ConversionError&) {
      return fmt::format("--rho must be a number, not '{}'", *rho);
    }
  }
  return std::nullopt;
}

std::optional<std::string> CheckModelOptions(const RawModelOptions& raw, bool batch, ModelOptions& options) {
  // Presence counts, not the value: --margin proportional turns the model on although it names the
  // default.
  options.enabled = raw.margin || raw.model || raw.rho || raw.ou || raw.ah || raw.ouColumns || raw.ouLine ||
                    raw.ahColumns;
  if (auto problem = CheckModelMethod(raw.margin, raw.model, raw.rho, options.model)) return problem;
  return CheckQuotes(raw, batch, options);
}

TwoWayQuote QuoteFromTexts(const std::string& line, const std::string& home, const std::string& away) {
  const std::optional<double> value = LineFromText(line);
  if (!value) {
    throw ConversionError(ConversionErrorKind::NotANumber,
                          "'" + line + "' is not a whole, half or quarter line such as 2.5, -0.75 or -0.5/1");
  }
  // Braces evaluate from left to right, so with two bad prices the error is about `home`; a bad
  // line is reported ahead of both.
  return {*value, StoreDouble(StrictFloat(home)), StoreDouble(StrictFloat(away))};
}
