#pragma once

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <utility>

// Why a text given to rara will not do, as a code and its values rather than
// as a sentence, so that every front end words the same refusal in its own
// language: EnglishText() below for rara-cli and Python, the window its
// Chinese (ui/refusalwords.h). The checks that make them are the option
// table's readers (frontend/common/option_table.h) and the cell rule
// (frontend/common/cells.h); a front end never checks a text itself.

enum class RefusalCode {
  // A cell's text, or one text of an option; `where`, when set, comes first:
  // "column 'over': '1,9' is not a valid floating point value".
  PriceNotANumber,     // a price that is no number: "'1,9' is not a valid floating point value"
  PriceNotAboveOne,    // a price of 1 or less: "'1' is not a price above 1"
  NotALine,            // no whole, half or quarter line: "'2.3' is not a whole, half or quarter line ..."
  TotalOutOfRange,     // a goal line outside (0, most): "'99' is not a goal line above 0 and below 30"
  HandicapOutOfRange,  // a handicap outside [-most, most]: "'-16' is not a handicap from -15 to 15"
  QuotedTotalTooHigh,  // a quote's goal line above most, past what the fit takes: "'16' is above 15, ..."
  NotGoals,            // no whole number of goals: "'1.5' is not a number of goals"
  QuotePartEmpty,      // one of a quote's texts empty: "column 'o' is empty where the rest of its quote is not"
  // An option's whole text; `where` names the option.
  NotAWholeInRange,    // "--precision must be a whole number from 3 to 7, not '9'"
  NotANumber,          // "--rho must be a number, not ''"
  NumberOutOfRange,    // "--rho must be a number from -1 to 1, not '2'"
  NotNonNegative,      // "--edge must be a number of 0 or more, not '-0.1'"
  NotAChoice,          // "--margin must be proportional, additive, power, odds-ratio or shin, not 'fair'"
  NotNames,            // "--ou-columns needs OVER,UNDER or LINE,OVER,UNDER, not 'o,,u'"
  NameTwice,           // "--markets: 'match' is given twice"
  NotAMarket,          // "--markets: 'corners' is not a market; the markets are all, match, ..."
  NotAQuote,           // "--ah needs LINE:HOME:AWAY, such as -0.75:1.95:1.9, not '-0.75:1.9'"
  NotLines,            // "--total-lines needs whole, half or quarter lines such as 2,2.25,2.5, not '2,,3'"
  LineTwice,           // "--total-lines names one line twice: '2.25' and '2/2.5'" (`text` and `wanted`)
  // Options that do not go together.
  Needs,               // "--rho needs --model dixon-coles"
  // A price its book's format cannot give: `format` names the format as
  // --odds-format does, `wanted` says in English what the price must be.
  NotAFormatPrice,     // "'1.5' is not a Malay price from -1 to 1 (not 0)"
  NotAbove,            // "--bankroll must be a number above 0, not '0'" (`least`)
  // A new code goes here, last, and into AllRefusalCodes; -Wswitch holds
  // every front end's words to it.
};

// Every code in order, for a front end's test that each one has its words.
constexpr std::array<RefusalCode, 22> AllRefusalCodes = {
    RefusalCode::PriceNotANumber, RefusalCode::PriceNotAboveOne, RefusalCode::NotALine,
    RefusalCode::TotalOutOfRange, RefusalCode::HandicapOutOfRange, RefusalCode::QuotedTotalTooHigh,
    RefusalCode::NotGoals,        RefusalCode::QuotePartEmpty,    RefusalCode::NotAWholeInRange,
    RefusalCode::NotANumber,      RefusalCode::NumberOutOfRange,  RefusalCode::NotNonNegative,
    RefusalCode::NotAChoice,      RefusalCode::NotNames,          RefusalCode::NameTwice,
    RefusalCode::NotAMarket,      RefusalCode::NotAQuote,         RefusalCode::NotLines,
    RefusalCode::LineTwice,       RefusalCode::Needs,             RefusalCode::NotAFormatPrice,
    RefusalCode::NotAbove,
};
static_assert(static_cast<std::size_t>(AllRefusalCodes.back()) + 1 == AllRefusalCodes.size(),
              "AllRefusalCodes holds each code once, in order");

struct Refusal {
  explicit Refusal(RefusalCode code, std::string text = {}) : code(code), text(std::move(text)) {}

  RefusalCode code;
  std::string text;    // the text refused, as given
  std::string where;   // where it stood, as the caller names it: "--ou", "ou", "column 'over'"; may be empty
  std::string option;  // the option's flag ("--ou"), so that a front end can name it in its own words; empty for a cell
  int part = -1;       // which text of a quote: 0 the line, 1 and 2 the two prices; -1 the whole text
  double least = 0, most = 0;  // the range a number or a line was held to
  std::string wanted;  // what would do, as the option table says it: "proportional, additive ... or shin"
  std::string format;  // the odds format a price was read in: "malay"
};

// The refusal in rara-cli's English.
//   {NotALine, "2.3", "--ou"}                   -> "--ou: '2.3' is not a whole, half or quarter line such as 2.5, -0.75 or -0.5/1"
//   {NumberOutOfRange, "2", "--rho", least -1, most 1} -> "--rho must be a number from -1 to 1, not '2'"
//   {Needs, "", "--rho", wanted "--model dixon-coles"} -> "--rho needs --model dixon-coles"
std::string EnglishText(const Refusal& refusal);

// A cell or option text that is no value of its kind: its code and values,
// and what() their English words. The message quotes the text, and the
// caller names where it stood.
class CellRefusal : public std::runtime_error {
 public:
  explicit CellRefusal(Refusal refusal) : std::runtime_error(EnglishText(refusal)), m_refusal(std::move(refusal)) {}
  const Refusal& refusal() const { return m_refusal; }

 private:
  Refusal m_refusal;
};
