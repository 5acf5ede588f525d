/*
 * Reads cell texts as prices, lines, goals and whole two-way quotes, and throws a CellRefusal with
 * a finished message for a text that will not do. Numbers go through StrictFloat, whose
 * ConversionError is turned into an empty result so that each reader can word its own refusal.
 * QuoteOfTexts builds on the line and price readers and puts the cell's name before their
 * messages.
 */
#include "frontend/cells.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/conversion_error.h"
#include "engine/market/market_line.h"
#include "engine/number_text.h"
#include "engine/poisson_model.h"

namespace {

std::string Quoted(std::string_view text) { return fmt::format("'{}'", text); }

// The number a text stands for by the window's rule, or nothing.
std::optional<Extended> NumberOfText(std::string_view text) {
  try {
    return StrictFloat(text);
  } catch (const ConversionError&) {
    return std::nullopt;
  }
}

}  // namespace

double PriceOfText(std::string_view text) {
  const auto number = NumberOfText(text);
  if (!number) throw CellRefusal(fmt::format("{} is not a valid floating point value", Quoted(text)));
  const double price = static_cast<double>(*number);
  // Tested after narrowing to double, the value that is returned, so a number that rounds to 1 or
  // overflows to infinity is refused. The negated comparison also catches NaN.
  if (!(price > 1) || !std::isfinite(price)) throw CellRefusal(fmt::format("{} is not a price above 1", Quoted(text)));
  return price;
}

double PriceOfText(std::string_view text, OddsFormat format) {
  if (format == OddsFormat::Decimal) return PriceOfText(text);
  return PriceOfText(DecimalPriceText(text, format));
}

double LineOfText(std::string_view text, LineKind kind) {
  const std::optional<double> line = LineFromText(text);
  if (!line) {
    throw CellRefusal(
        fmt::format("{} is not a whole, half or quarter line such as 2.5, -0.75 or -0.5/1", Quoted(text)));
  }
  // Both ends are excluded: with a GoalLimit of 15, 29.75 passes and 30 does not. The handicap's
  // range below includes its ends.
  if (kind == LineKind::Total && !(*line > 0 && *line < 2 * GoalLimit)) {
    throw CellRefusal(fmt::format("{} is not a goal line above 0 and below {}", Quoted(text), 2 * GoalLimit));
  }
  if (kind == LineKind::Handicap && !(*line >= -GoalLimit && *line <= GoalLimit)) {
    throw CellRefusal(fmt::format("{} is not a handicap from -{} to {}", Quoted(text), GoalLimit, GoalLimit));
  }
  return *line;
}

int GoalsOfText(std::string_view text) {
  const auto number = NumberOfText(text);
  // The range test comes before the cast, since converting a number too large for an int is
  // undefined. "1.5" fails because its truncation, 1, differs from it.
  if (!number || !(*number >= 0 && *number <= 1000) || std::trunc(*number) != *number) {
    throw CellRefusal(fmt::format("{} is not a number of goals", Quoted(text)));
  }
  return static_cast<int>(*number);
}

std::optional<TwoWayQuote> QuoteOfTexts(const std::string_view (&texts)[3], const std::string (&names)[3],
                                        LineKind kind, OddsFormat format) {
  if (texts[0].empty() && texts[1].empty() && texts[2].empty()) return std::nullopt;
  // Empty texts are looked for before anything is parsed, so a line "x" with an empty away price
  // is reported as the empty price.
  for (int i = 0; i < 3; ++i) {
    if (texts[i].empty()) throw CellRefusal(fmt::format("{} is empty where the rest of its quote is not", names[i]));
  }
  TwoWayQuote quote;
  const auto read = [&](int i, auto reader) {
    try {
      return reader(texts[i]);
    } catch (const CellRefusal& error) {
      // Throws a new refusal, as the readers do not know which cell their text came from.
      throw CellRefusal(fmt::format("{}: {}", names[i], error.what()));
    }
  };
  // Read in the order line, home, away; the first bad text decides the message.
  quote.line = read(0, [kind](std::string_view text) { return LineOfText(text, kind); });
  const auto price = [format](std::string_view text) { return PriceOfText(text, format); };
  quote.home = read(1, price);
  quote.away = read(2, price);
  return quote;
}
