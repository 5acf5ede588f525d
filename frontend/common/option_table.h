#pragma once

#include <map>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/market/market_model.h"
#include "frontend/common/cells.h"
#include "frontend/common/refusal.h"

// Every option of rara's front ends, each declared once: its command-line
// flag, its Python keyword, how its text is read, its help and the commands
// that take it. rara-cli's one match, batch and backtest, and the Python
// functions, all read options through this table, so one text gets one
// answer everywhere: the same value, or the same refusal.

// The commands an option belongs to, as bits. The Python functions take the
// options of the command they stand for: convert one match, convert_frame
// a batch, backtest the backtest, ratings and price_fixtures the ratings.
namespace Commands {
constexpr unsigned OneMatch = 1, Batch = 2, Backtest = 4, Ratings = 8, Odds = 16;
constexpr unsigned Conversion = OneMatch | Batch, All = OneMatch | Batch | Backtest;
}  // namespace Commands

// How an option's text is read.
enum class OptionKind {
  Flag,         // no value: given or not
  Whole,        // a whole number from `least` to `most`
  Number,       // a number as the window reads one
  NonNegative,  // the same, 0 or more
  Ranged,       // the same, from `least` to `most`
  TotalLine,    // a whole, half or quarter goal line above 0 and below the grid's most goals
  Text,         // any text: a file name, or a text the engine reads itself
  Choice,       // one of the words in `choices`
  Names,        // `least` to `most` names, comma-separated, none empty
  Quote,        // LINE:FIRST:SECOND, a two-way market's line and prices
  Lines,        // whole, half and quarter lines, comma-separated
  Offer,        // MARKET:SIDE[:LINE]:PRICE, given once per offer: every text is kept
};

// The words a shell completion offers for an option's value in some of its
// commands, where the row's `choices` do not list them (names joined by
// commas) or list more than those commands take.
struct OfferedWords {
  unsigned commands;       // the commands these words are for
  std::string_view words;  // space-separated: "text json csv"
};

struct OptionRow {
  std::string_view flag;       // "--ou-line"
  std::string_view shortFlag;  // "-p", or empty
  std::string_view keyword;    // the Python keyword, or empty where Python has none
  OptionKind kind;
  unsigned commands;        // where rara-cli takes it
  unsigned pythonCommands;  // where Python takes the keyword
  std::string_view typeName;   // "LINE", for the help
  std::string_view help;
  std::string_view group;      // the help's section, or empty for the first
  std::string_view defaultText;  // the text an option not given stands for, or empty
  int least = 0, most = 0;       // Whole and Ranged: the range; Names: how many
  std::string_view choices;      // Choice: the words, comma-separated; Names and Quote: what is wanted
  std::span<const OfferedWords> offered = {};  // a completion's words where `choices` will not do
};

// The whole table, in the order --help lists the options.
std::span<const OptionRow> OptionTable();

// The row of a flag ("--rho", "-p") or Python keyword ("ou_line"); nothing
// for a name that is neither.
const OptionRow* OptionWithFlag(std::string_view flag);
const OptionRow* OptionWithKeyword(std::string_view keyword);

// How a message names an option: as the command line spells it, or as the
// Python keyword.
enum class NameStyle { Flag, Keyword };

// An option's text that will not do, or options that do not go together;
// the message names each option in the caller's style. The table's readers
// and the cell rule give their refusal's code and values too, for a front
// end that words it in its own language; a few refusals of options that do
// not go together, which the window's choices never make, have words alone.
class OptionError : public std::runtime_error {
 public:
  explicit OptionError(Refusal refusal) : std::runtime_error(EnglishText(refusal)), m_refusal(std::move(refusal)) {}
  explicit OptionError(const std::string& message) : std::runtime_error(message) {}
  const std::optional<Refusal>& refusal() const { return m_refusal; }

 private:
  std::optional<Refusal> m_refusal;
};

// The texts given for one command's options, and their checked values. Each
// reader checks the text by the option's row and throws OptionError with a
// message naming the option; an option not given reads as its default.
//   "--precision" "9" -> whole() throws "--precision must be a whole number from 3 to 7, not '9'"
//   "--ou-line" "99"  -> line() throws "--ou-line: '99' is not a goal line above 0 and below 30"
//   "--rho" ""        -> number() throws "--rho must be a number, not ''"
//   "--rho" "2"       -> number() throws "--rho must be a number from -1 to 1, not '2'"
//   "--markets" eleven names, one twice -> names() throws "--markets: 'match' is given twice"
// A refusal of an option given without the one it needs: "{option} needs {wanted}".
Refusal NeedsRefusal(std::string wanted);

class OptionTexts {
 public:
  explicit OptionTexts(NameStyle style) : m_style(style) {}

  // The text of an option, by its flag; a flag option's text is empty. An
  // Offer option keeps every text it is set to, in order, for all().
  void set(std::string_view flag, std::string text);
  // The parts of a list option (names, lines, a quote's three texts) as
  // given one by one, as Python gives a tuple: each part is taken as it is,
  // so a name holding a comma stays one name. Messages quote the parts
  // joined as the command line would write them.
  //   "--by" {"league, region"} -> names() {"league, region"}
  void setParts(std::string_view flag, std::vector<std::string> parts);
  std::vector<std::string> all(std::string_view flag) const;
  bool has(std::string_view flag) const { return m_texts.contains(std::string(flag)); }
  // The text as given, or the row's default.
  std::string text(std::string_view flag) const;
  std::optional<std::string> given(std::string_view flag) const;

  // The option as a message names it: "--ou-line" or "ou_line".
  std::string name(std::string_view flag) const;
  NameStyle style() const { return m_style; }

  int whole(std::string_view flag) const;
  double number(std::string_view flag) const;
  double line(std::string_view flag) const;
  std::string choice(std::string_view flag) const;
  std::vector<std::string> names(std::string_view flag) const;
  // A quote's prices are written in --odds-format, its line is a line.
  TwoWayQuote quote(std::string_view flag) const;
  // --odds-format or --price-format as a format.
  OddsFormat oddsFormat(std::string_view flag) const;
  // Each line of the list read by the one cell rule, as a `market` line; a
  // line given twice, in any spelling, is refused.
  //   "--total-lines" "2,2.25,2.5/3" -> {2, 2.25, 2.75}
  //   "--total-lines" "2,,3" -> throws "--total-lines needs whole, half or quarter lines such as 2,2.25,2.5, not '2,,3'"
  //   "--total-lines" "2.25,2/2.5" -> throws "--total-lines names one line twice: '2.25' and '2/2.5'"
  std::vector<double> lines(std::string_view flag, Market market) const;

  // A refusal of this option's text: "{name} must be {what}, not '{text}'".
  [[noreturn]] void refuse(std::string_view flag, std::string_view what) const;
  // A refusal with its code, naming this option and quoting its text.
  [[noreturn]] void refuse(std::string_view flag, Refusal refusal) const;
  // A refusal from the cell rule, of `part` of this option's text.
  [[noreturn]] void refuse(std::string_view flag, const CellRefusal& refusal) const;

 private:
  const OptionRow& row(std::string_view flag) const;
  // The parts as given, or else the text split at `separator`.
  std::vector<std::string> parts(std::string_view flag, char separator) const;
  // A refusal of this option's whole text, without the code's own values.
  Refusal refusal(std::string_view flag, RefusalCode code) const;

  NameStyle m_style;
  std::map<std::string, std::string> m_texts;
  std::map<std::string, std::vector<std::string>> m_parts;
  std::map<std::string, std::vector<std::string>> m_repeated;
};
