/*
 * Reads cell texts as prices, lines, goals and two-way quotes, reporting a bad text as a
 * CellRefusal that carries a Refusal: a code, the text and, for ranges, the limit. The single
 * readers know nothing of columns; QuoteOfTexts catches their refusals and adds the place before
 * throwing them on. StrictFloat decides what counts as a number, and its ConversionError stops at
 * NumberOfText.
 */
#include "frontend/common/cells.h"

#include <cmath>

#include "engine/conversion_error.h"
#include "engine/market/market_line.h"
#include "engine/number_text.h"
#include "engine/poisson_model.h"

namespace {

// The number a text stands for by the window's rule, or nothing.
std::optional<Extended> NumberOfText(std::string_view text) {
  try {
    return StrictFloat(text);
  } catch (const ConversionError&) {
    return std::nullopt;
  }
}

// Never returns, which is why callers may dereference their optional right after it. `most` is the
// limit that a range refusal names and stays 0 for the other codes.
[[noreturn]] void Refuse(RefusalCode code, std::string_view text, double most = 0) {
  Refusal refusal(code, std::string(text));
  refusal.most = most;
  throw CellRefusal(std::move(refusal));
}

}  // namespace

double PriceOfText(std::string_view text) {
  const auto number = NumberOfText(text);
  if (!number) Refuse(RefusalCode::PriceNotANumber, text);
  const double price = static_cast<double>(*number);
  // Written as a negation so that NaN is refused too. The test is on the narrowed double, so a
  // number that rounds to 1 or becomes infinite does not pass.
  if (!(price > 1) || !std::isfinite(price)) Refuse(RefusalCode::PriceNotAboveOne, text);
  return price;
}

double PriceOfText(std::string_view text, OddsFormat format) {
  if (format == OddsFormat::Decimal) return PriceOfText(text);
  return PriceOfText(DecimalPriceText(text, format));
}

double LineOfText(std::string_view text, Market market) {
  const std::optional<double> line = LineFromText(text);
  if (!line) Refuse(RefusalCode::NotALine, text);
  // A total must lie strictly inside its range, while a handicap may equal either limit: with a
  // GoalLimit of 15, total 30 is refused and handicap -15 is not.
  if (market == Market::Total && !(*line > 0 && *line < 2 * GoalLimit)) {
    Refuse(RefusalCode::TotalOutOfRange, text, 2 * GoalLimit);
  }
  if (market == Market::Handicap && !(*line >= -GoalLimit && *line <= GoalLimit)) {
    Refuse(RefusalCode::HandicapOutOfRange, text, GoalLimit);
  }
  // "-0" is the line 0: as -0.0 it would keep its sign in JSON and Python,
  // where a reader that groups lines by value would see a line apart.
  return *line == 0 ? 0.0 : *line;
}

double QuoteLineOfText(std::string_view text, Market market) {
  const double line = LineOfText(text, market);
  // Comes after LineOfText's wider range, so the codes differ: total "99" is TotalOutOfRange, "16"
  // is QuotedTotalTooHigh.
  if (market == Market::Total && line > GoalLimit) Refuse(RefusalCode::QuotedTotalTooHigh, text, GoalLimit);
  return line;
}

int GoalsOfText(std::string_view text) {
  const auto number = NumberOfText(text);
  // The tests run in this order for a reason: a missing number must not be dereferenced, and the
  // bounds keep the cast to int defined.
  if (!number || !(*number >= 0 && *number <= 1000) || std::trunc(*number) != *number) {
    Refuse(RefusalCode::NotGoals, text);
  }
  return static_cast<int>(*number);
}

std::optional<TwoWayQuote> QuoteOfTexts(const std::string_view (&texts)[3], const std::string (&names)[3],
                                        Market market, OddsFormat format) {
  if (texts[0].empty() && texts[1].empty() && texts[2].empty()) return std::nullopt;
  // A separate pass before any parsing, so an empty part is reported ahead of an unreadable one,
  // even when the unreadable one stands first.
  for (int i = 0; i < 3; ++i) {
    if (texts[i].empty()) {
      Refusal refusal(RefusalCode::QuotePartEmpty);
      refusal.where = names[i];
      refusal.part = i;
      throw CellRefusal(std::move(refusal));
    }
  }
  TwoWayQuote quote;
  const auto read = [&](int i, auto reader) {
    try {
      return reader(texts[i]);
    } catch (const CellRefusal& error) {
      // Works on a copy, keeping the reader's code, text and limit and adding which cell and which
      // of the three parts failed.
      Refusal refusal = error.refusal();
      refusal.where = names[i];
      refusal.part = i;
      throw CellRefusal(std::move(refusal));
    }
  };
  // Uses the quote's stricter line reader, not LineOfText, so a total above GoalLimit never
  // reaches the model from here.
  quote.line = read(0, [market](std::string_view text) { return QuoteLineOfText(text, market); });
  const auto price = [format](std::string_view text) { return PriceOfText(text, format); };
  quote.home = read(1, price);
  quote.away = read(2, price);
  return quote;
}
