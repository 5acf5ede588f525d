#include "frontend/common/refusal.h"

#include <fmt/format.h>

namespace {

// A sentence about one text, after where it stood when the caller says so.
std::string Placed(const Refusal& r, const std::string& sentence) {
  return r.where.empty() ? sentence : fmt::format("{}: {}", r.where, sentence);
}

}  // namespace

// No default: a new code without its words does not compile (-Wswitch).
std::string EnglishText(const Refusal& r) {
  switch (r.code) {
    case RefusalCode::PriceNotANumber:
      return Placed(r, fmt::format("'{}' is not a valid floating point value", r.text));
    case RefusalCode::PriceNotAboveOne:
      return Placed(r, fmt::format("'{}' is not a price above 1", r.text));
    case RefusalCode::NotALine:
      return Placed(r, fmt::format("'{}' is not a whole, half or quarter line such as 2.5, -0.75 or -0.5/1", r.text));
    case RefusalCode::TotalOutOfRange:
      return Placed(r, fmt::format("'{}' is not a goal line above 0 and below {}", r.text, r.most));
    case RefusalCode::HandicapOutOfRange:
      return Placed(r, fmt::format("'{}' is not a handicap from -{} to {}", r.text, r.most, r.most));
    case RefusalCode::QuotedTotalTooHigh:
      return Placed(r, fmt::format("'{}' is above {}, the highest goal line the model fits a quote to", r.text, r.most));
    case RefusalCode::NotGoals:
      return Placed(r, fmt::format("'{}' is not a number of goals", r.text));
    case RefusalCode::NameTwice:
      return Placed(r, fmt::format("'{}' is given twice", r.text));
    case RefusalCode::NotAMarket:
      return Placed(r, fmt::format("'{}' is not a market; the markets are {}", r.text, r.wanted));
    case RefusalCode::QuotePartEmpty:
      return fmt::format("{} is empty where the rest of its quote is not", r.where);
    case RefusalCode::NotAWholeInRange:
      return fmt::format("{} must be a whole number from {} to {}, not '{}'", r.where, r.least, r.most, r.text);
    case RefusalCode::NotANumber:
      return fmt::format("{} must be a number, not '{}'", r.where, r.text);
    case RefusalCode::NumberOutOfRange:
      return fmt::format("{} must be a number from {} to {}, not '{}'", r.where, r.least, r.most, r.text);
    case RefusalCode::NotNonNegative:
      return fmt::format("{} must be a number of 0 or more, not '{}'", r.where, r.text);
    case RefusalCode::NotAChoice:
      return fmt::format("{} must be {}, not '{}'", r.where, r.wanted, r.text);
    case RefusalCode::NotNames:
    case RefusalCode::NotAQuote:
      return fmt::format("{} needs {}, not '{}'", r.where, r.wanted, r.text);
    case RefusalCode::NotLines:
      return fmt::format("{} needs whole, half or quarter lines such as 2,2.25,2.5, not '{}'", r.where, r.text);
    case RefusalCode::LineTwice:
      return fmt::format("{} names one line twice: '{}' and '{}'", r.where, r.text, r.wanted);
    case RefusalCode::Needs:
      return fmt::format("{} needs {}", r.where, r.wanted);
    case RefusalCode::NotAbove:
      return fmt::format("{} must be a number above {}, not '{}'", r.where, r.least, r.text);
    case RefusalCode::NotAFormatPrice:
      return Placed(r, fmt::format("'{}' is not {}", r.text, r.wanted));
  }
  return {};
}
