/*
 * Turns the option texts of a ratings run into one checked RatingsRequest, where an option not
 * given leaves the default in place. The presence of --fixtures has to be known before the format
 * and the markets are read, since it decides which formats are accepted and whether market options
 * may appear at all.
 */
#include "frontend/ratings/ratings_options.h"

#include <fmt/format.h>

namespace {

std::optional<int> UntilOf(const OptionTexts& texts) {
  // An empty result is passed on as it is; the fit then settles on the day after the last result.
  if (!texts.has("--until")) return std::nullopt;
  const auto day = DayOfDate(texts.text("--until"));
  if (!day) texts.refuse("--until", "a date YYYY-MM-DD");
  return day;
}

std::string ByOf(const OptionTexts& texts) {
  if (!texts.has("--by")) return {};
  const std::string text = texts.text("--by");
  const std::vector<std::string> names = texts.names("--by");
  // The message quotes the text as given, not the parsed names, so the user sees what was typed.
  if (names.size() != 1) throw OptionError(fmt::format("{} needs one column name, not '{}'", texts.name("--by"), text));
  return names[0];
}

OutputFormat FormatOf(const OptionTexts& texts, bool fixtures) {
  const std::optional<std::string> name = texts.given("--format");
  if (fixtures) {
    if (!name || *name == "csv") return OutputFormat::Csv;
    if (*name == "jsonl") return OutputFormat::Jsonl;
    throw OptionError(fmt::format("{} with {} must be csv or jsonl, not '{}'", texts.name("--format"),
                                  texts.name("--fixtures"), *name));
  }
  if (!name || *name == "text") return OutputFormat::Text;
  if (*name == "json") return OutputFormat::Json;
  // Only csv gets past this check to the return below.
  if (*name != "csv") texts.refuse("--format", "text, json or csv");
  return OutputFormat::Csv;
}

// The markets of the fixtures: MarketOptionsOf's checks, and none without
// fixtures to price.
std::optional<MarketOptions> MarketsOf(const OptionTexts& texts, bool fixtures) {
  // Each option is tested by itself, so --total-lines without --fixtures is refused under its own
  // name even when --markets is absent.
  for (const char* option : {"--markets", "--total-lines", "--handicap-lines", "--team-total-lines", "--correct-scores"}) {
    if (texts.has(option) && !fixtures)
      throw OptionError(fmt::format("{} needs {}", texts.name(option), texts.name("--fixtures")));
  }
  return MarketOptionsOf(texts);
}

}  // namespace

RatingsRequest RatingsRequestOf(const OptionTexts& texts, const std::string& input) {
  RatingsRequest request;
  request.input = input;
  request.fit.until = UntilOf(texts);
  if (texts.has("--xi")) request.fit.xi = texts.number("--xi");
  if (texts.has("--model"))
    request.fit.model = texts.choice("--model") == "poisson" ? ScoreModel::Poisson : ScoreModel::DixonColes;
  request.fit.byColumn = ByOf(texts);
  if (texts.has("--fixtures")) request.fixtures = texts.text("--fixtures");
  request.format = FormatOf(texts, request.fixtures.has_value());
  request.markets = MarketsOf(texts, request.fixtures.has_value());
  request.output = texts.text("--output");
  return request;
}
