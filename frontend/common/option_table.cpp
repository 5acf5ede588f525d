/*
 * Looks up options in one constant table and turns the texts given for them into checked values. A
 * front end stores raw text with set() or setParts(), then asks a typed reader such as whole(),
 * lines() or quote() for the value. The readers find the option's row, fall back on its default
 * text when nothing was given, and check the text only at that moment. Failures found by the
 * readers leave through the refuse() overloads, which end in one place that names the option and
 * throws OptionError. Storage is keyed by the long flag, so the readers share one entry per option
 * however it was spelled when set.
 */
#include "frontend/common/option_table.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "engine/conversion.h"
#include "engine/market/markets.h"
#include "engine/number_text.h"
#include "frontend/common/cells.h"

namespace {

using namespace Commands;
using K = OptionKind;

constexpr std::string_view ModelGroup = "Market model (any of these replaces the window's method)";
constexpr std::string_view BacktestGroup = "Backtest";
constexpr std::string_view RatingsGroup = "Ratings";
constexpr std::string_view MarketsGroup = "Markets (priced from the run's own score grid)";
constexpr std::string_view OffersGroup = "Offers and Kelly stakes (a book's prices held against the run's score grid)";

// What the shells offer where a row's choices are no list of words, or more
// than a command takes.
constexpr OfferedWords BacktestFormats[] = {{Backtest, "text json csv"}};
// The `choices` of --fit-with is a phrase for the refusal message, so completion needs its own
// words. They are separated by spaces, which lets "ou,ah" stand as a single word.
constexpr OfferedWords FitMarkets[] = {{Backtest, "ou ah ou,ah"}};
// Written out by hand, as is the help text of --markets, while that row's upper count follows
// MarketKindCount. A new market has to be added in both texts. names() does not check against this
// list.
constexpr OfferedWords MarketNames[] = {
    {All | Ratings, "all match double_chance draw_no_bet both_score odd_even correct_score winning_margin totals handicaps "
          "team_totals"}};

// Kept in the order --help shows them. A row's Python keyword is taken by the
// functions in `pythonCommands`.
const OptionRow Rows[] = {
    {"--precision", "-p", "precision", K::Whole, All, All, "N",
     "last refinement level of the fit, 3 to 7 (default 3)", "", "3", MinPrecision, MaxPrecision, ""},
    {"--water", "-w", "water", K::Text, All, All, "W",
     "total water the reported prices add up to (default 3.9)", "", DefaultTotalWaterText, 0, 0, ""},
    {"--odds-format", "", "odds_format", K::Choice, All | Odds, All, "FORMAT",
     "how the prices read are written: decimal (default), hongkong, malay, indonesian, american or fractional",
     "", "decimal", 0, 0, OddsFormatWords},
    {"--price-format", "", "", K::Choice, OneMatch, 0, "FORMAT",
     "the text output's prices in this format (json, csv and Python stay decimal)", "", "decimal", 0, 0,
     OddsFormatWords},
    {"--format", "", "", K::Choice, All | Ratings, 0, "FORMAT",
     "text or json (one match), csv or jsonl (--batch), text, json or csv (backtest, ratings), csv or jsonl "
     "(ratings --fixtures)", "", "", 0, 0,
     "text,json,csv,jsonl", BacktestFormats},
    {"--detail", "", "detail", K::Flag, Conversion, OneMatch, "",
     "also the fit level by level, the expectations and all ranked lines", "", "", 0, 0, ""},
    {"--batch", "", "", K::Text, Batch, 0, "FILE", "convert every row of a CSV file, or of standard input with -", "",
     "", 0, 0, ""},
    {"--columns", "", "columns", K::Names, Batch | Backtest, Batch | Backtest, "H,D,A",
     "the home, draw and away odds columns (default home,draw,away)", "", "home,draw,away", 3, 3,
     "three names HOME,DRAW,AWAY"},
    {"--jobs", "-j", "jobs", K::Whole, Batch | Backtest, Batch | Backtest, "N",
     "rows worked on in parallel (default: all cores)", "", "", 1, 256, ""},
    {"--output", "-o", "", K::Text, All | Ratings, 0, "FILE", "write to FILE instead of standard output (- is standard output)",
     "", "", 0, 0, ""},
    {"--no-progress", "", "", K::Flag, Batch | Backtest, 0, "", "no progress bar on the terminal", "", "", 0, 0, ""},
    {"--quiet", "-q", "", K::Flag, Batch | Backtest, 0, "",
     "no progress bar and no summary of failed or skipped rows; errors still show", "", "", 0, 0, ""},
    {"--margin", "", "margin", K::Choice, All, All, "METHOD",
     "margin removal: proportional (default), additive, power, odds-ratio, shin", ModelGroup, "", 0, 0,
     "proportional,additive,power,odds-ratio,shin"},
    {"--model", "", "model", K::Choice, All | Ratings, All | Ratings, "MODEL", "score model: poisson or dixon-coles; backtest also ratings (fitted to the file's earlier results)", ModelGroup, "", 0,
     0, "poisson,dixon-coles"},
    // ρ is held to [-1, 1], the widest range any expectations leave (1 - ρ
    // is the 1-1 score's factor); the run refuses what its fit narrows.
    {"--rho", "", "rho", K::Ranged, All, All, "R",
     "fixed Dixon-Coles rho (default: fitted to the quoted markets, else -0.09)", ModelGroup, "", -1, 1, ""},
    {"--ou", "", "ou", K::Quote, OneMatch, OneMatch, "LINE:OVER:UNDER", "over/under quote of the match to fit to",
     ModelGroup, "", 0, 0, "LINE:OVER:UNDER, such as 2.5:1.9:1.95"},
    {"--ah", "", "ah", K::Quote, OneMatch, OneMatch, "LINE:HOME:AWAY",
     "handicap quote, home team's line (-0.75: home gives 0.75)", ModelGroup, "", 0, 0,
     "LINE:HOME:AWAY, such as -0.75:1.95:1.9"},
    {"--ou-columns", "", "ou_columns", K::Names, Batch | Backtest, Batch | Backtest, "OVER,UNDER|LINE,OVER,UNDER",
     "over/under price columns at --ou-line, or with the line in a column too", ModelGroup, "", 2, 3,
     "OVER,UNDER or LINE,OVER,UNDER"},
    {"--ou-line", "", "ou_line", K::TotalLine, Batch | Backtest, Batch | Backtest, "LINE",
     "the line of --ou-columns OVER,UNDER (default 2.5)", ModelGroup, "2.5", 0, 0, ""},
    {"--ah-columns", "", "ah_columns", K::Names, Batch | Backtest, Batch | Backtest, "LINE,HOME,AWAY",
     "handicap columns: the home team's line and the two prices", ModelGroup, "", 3, 3,
     "three names LINE,HOME,AWAY"},
    {"--results", "", "results", K::Names, Backtest, Backtest, "HOME_GOALS,AWAY_GOALS",
     "the goals columns (default home_goals,away_goals)", BacktestGroup, "home_goals,away_goals", 2, 2,
     "two names HOME_GOALS,AWAY_GOALS"},
    {"--by", "", "by", K::Names, Backtest | Ratings, Backtest | Ratings, "COLUMN[,COLUMN]",
     "figures also per value of these columns (ratings: a fit per value of one column)",
     BacktestGroup, "", 1, 3, "one to three column names"},
    {"--edge", "", "edge", K::NonNegative, Backtest, Backtest, "E",
     "bet a side whose price beats the fair price by more than this (default 0.05)", BacktestGroup, "0.05", 0, 0,
     ""},
    {"--fit-with", "", "fit_with", K::Names, Backtest, Backtest, "MARKETS",
     "the market model also fits to these quoted markets: ou, ah or ou,ah", BacktestGroup, "", 1, 2,
     "ou, ah or ou,ah", FitMarkets},
    {"--stake", "", "stake", K::Choice, Backtest, Backtest, "STAKE",
     "stake each value bet one unit (flat, the default) or its Kelly share of a bankroll (kelly; needs a date "
     "column)",
     BacktestGroup, "flat", 0, 0, "flat,kelly"},
    {"--report", "", "", K::Text, Backtest, 0, "FILE.html", "also write an HTML page with the figures and charts",
     BacktestGroup, "", 0, 0, ""},
    {"--until", "", "until", K::Text, Ratings, Ratings, "DATE",
     "fit the matches before DATE, YYYY-MM-DD (default: the day after the last)", RatingsGroup, "", 0, 0, ""},
    {"--xi", "", "xi", K::NonNegative, Ratings | Backtest, Ratings | Backtest, "XI",
     "time decay per day: a match counts exp(-XI x days before --until; in backtest --model ratings, before the "
     "match priced) (default 0.0018)",
     RatingsGroup, "", 0, 0, ""},
    {"--fixtures", "", "", K::Text, Ratings, 0, "FILE",
     "price the fixtures of a CSV file (home_team, away_team) from the fit", RatingsGroup, "", 0, 0, ""},
    {"--markets", "", "markets", K::Names, All | Ratings, All | Ratings, "LIST",
     "all, or some of match, double_chance, draw_no_bet, both_score, odd_even, correct_score, winning_margin, "
     "totals, handicaps, team_totals",
     // all, then each market once at most
     MarketsGroup, "", 1, MarketKindCount + 1, "all or market names such as match,totals", MarketNames},
    {"--total-lines", "", "total_lines", K::Lines, All | Ratings, All | Ratings, "LINES",
     "the totals' lines (default 0.5 to 5.5 every quarter)", MarketsGroup, "", 0, 0, ""},
    {"--handicap-lines", "", "handicap_lines", K::Lines, All | Ratings, All | Ratings, "LINES",
     "the home team's handicaps (default -3 to 3 every quarter; -0.75: home gives 0.75)", MarketsGroup, "", 0, 0,
     ""},
    {"--team-total-lines", "", "team_total_lines", K::Lines, All | Ratings, All | Ratings, "LINES",
     "each team's goal lines (default 0.5,1.5,2.5,3.5)", MarketsGroup, "", 0, 0, ""},
    // One match's JSON lists every score, so only a frame takes the keyword.
    {"--correct-scores", "", "correct_scores", K::Whole, Conversion | Ratings, Batch | Ratings, "N",
     "the N likeliest scores in text and csv (default 10; json lists every score)", MarketsGroup, "10", 1, 256, ""},
    {"--offer", "", "offer", K::Offer, OneMatch, OneMatch, "MARKET:SIDE[:LINE]:PRICE",
     "price, fair price, edge and Kelly stake of an offer (repeatable): match:home:2.10, totals:over:2.5:1.95, "
     "team_totals:home:over:1.5:2.2; the price in --odds-format",
     OffersGroup, "", 0, 0, ""},
    {"--kelly-fraction", "", "kelly_fraction", K::NonNegative, OneMatch | Backtest, OneMatch | Backtest, "F",
     "the share of the Kelly stake to bet, above 0 and at most 1 (default 1)", OffersGroup, "1", 0, 0, ""},
    {"--bankroll", "", "bankroll", K::Number, OneMatch | Backtest, OneMatch | Backtest, "B",
     "the bankroll the stakes are shares of (default 100; backtest: at the start)", OffersGroup, "100", 0, 0, ""},
};

// Empty pieces are kept, so that readers can refuse them: "2,,3" gives "2", "" and "3". The result
// holds at least one part, since an empty text gives one empty part.
std::vector<std::string> Split(std::string_view text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t at; (at = text.find(separator, start)) != std::string_view::npos; start = at + 1) {
    parts.emplace_back(text.substr(start, at - start));
  }
  // What follows the last separator is a part too, even when empty: "a," gives "a" and "".
  parts.emplace_back(text.substr(start));
  return parts;
}

// "a, b or c" from "a,b,c".
std::string Alternatives(std::string_view choices) {
  const std::vector<std::string> words = Split(choices, ',');
  // words[0] exists even for empty choices, because Split returns at least one part.
  std::string text = words[0];
  for (std::size_t i = 1; i < words.size(); ++i) text += (i + 1 == words.size() ? " or " : ", ") + words[i];
  return text;
}

// A number by the rule every numeric cell follows, or nothing; a value
// beyond the double range is none.
std::optional<double> NumberOf(const std::string& text) {
  try {
    // StrictFloat reports bad text by throwing ConversionError. That is caught here so number()
    // can choose a refusal that fits the option's kind.
    const double value = static_cast<double>(StrictFloat(text));
    // Tested after the cast, because the double is what callers receive. Infinity and NaN fall
    // through to the same empty result as unreadable text.
    if (std::isfinite(value)) return value;
  } catch (const ConversionError&) {
  }
  return std::nullopt;
}

// The first name that stands twice in `names`, or nothing.
std::optional<std::string> Repeated(const std::vector<std::string>& names) {
  for (std::size_t i = 1; i < names.size(); ++i) {
    if (std::find(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(i), names[i]) != names.begin() + static_cast<std::ptrdiff_t>(i)) {
      return names[i];
    }
  }
  return std::nullopt;
}

}  // namespace

// The span views a constant array that lives as long as the program, so rows and pointers to them
// can be kept without copying.
std::span<const OptionRow> OptionTable() { return Rows; }

const OptionRow* OptionWithFlag(std::string_view flag) {
  const auto found = std::find_if(std::begin(Rows), std::end(Rows), [&](const OptionRow& row) {
    // The test for an empty short flag matters: without it an empty `flag` would match the first
    // row that has none, which is --odds-format.
    return row.flag == flag || (!row.shortFlag.empty() && row.shortFlag == flag);
  });
  return found == std::end(Rows) ? nullptr : &*found;
}

const OptionRow* OptionWithKeyword(std::string_view keyword) {
  const auto found = std::find_if(std::begin(Rows), std::end(Rows), [&](const OptionRow& row) {
    // Rows without a Python keyword hold an empty one. Skipping them keeps an empty `keyword` from
    // finding --price-format.
    return !row.keyword.empty() && row.keyword == keyword;
  });
  return found == std::end(Rows) ? nullptr : &*found;
}

// An unknown flag here is a mistake in the calling code and not in what the user typed, so it
// throws logic_error and not OptionError. Short flags are accepted: "-p" gives the --precision
// row.
const OptionRow& OptionTexts::row(std::string_view flag) const {
  const OptionRow* row = OptionWithFlag(flag);
  if (row == nullptr) throw std::logic_error(fmt::format("no option {}", flag));
  return *row;
}

// The key is the row's long flag, so "-p" and "--precision" write the same entry and the later
// text wins. has() looks up its argument as it stands, so it has to be asked with the long flag.
// The text itself is not checked here.
void OptionTexts::set(std::string_view flag, std::string text) {
  const OptionRow& option = row(flag);
  const std::string key(option.flag);
  // parts() prefers stored parts to the text, so parts left from an earlier setParts() would hide
  // the new text.
  m_parts.erase(key);
  // Copied before the next line moves the text away. m_texts then holds just the latest offer,
  // while m_repeated holds the whole series that all() returns.
  if (option.kind == OptionKind::Offer) m_repeated[key].push_back(text);
  m_texts[key] = std::move(text);
}

void OptionTexts::setParts(std::string_view flag, std::vector<std::string> parts) {
  const OptionRow& option = row(flag);
  const std::string key(option.flag);
  // The joined text serves text() and the messages, while the readers of lists use the parts. It
  // must be built before the parts are moved on the next line. A quote is joined with colons:
  // -0.75, 1.95 and 1.9 become "-0.75:1.95:1.9".
  m_texts[key] = fmt::format("{}", fmt::join(parts, option.kind == OptionKind::Quote ? ":" : ","));
  m_parts[key] = std::move(parts);
}

// Stored parts are returned untouched and `separator` plays no role for them. Otherwise the text
// is split, and that may be the default: --columns not given yields home, draw and away. The
// result is empty only when setParts() was given no parts.
std::vector<std::string> OptionTexts::parts(std::string_view flag, char separator) const {
  const auto found = m_parts.find(std::string(row(flag).flag));
  if (found != m_parts.end()) return found->second;
  return Split(text(flag), separator);
}

// Defaults are not consulted: an option that was never set gives an empty list. Texts come back in
// the order set() received them.
std::vector<std::string> OptionTexts::all(std::string_view flag) const {
  const auto found = m_repeated.find(std::string(row(flag).flag));
  return found == m_repeated.end() ? std::vector<std::string>() : found->second;
}

// Tells an option given as empty text, which returns "", from one not given, which returns
// nothing.
std::optional<std::string> OptionTexts::given(std::string_view flag) const {
  const auto found = m_texts.find(std::string(row(flag).flag));
  if (found == m_texts.end()) return std::nullopt;
  return found->second;
}

// The default replaces a missing text, not an empty one. --precision given as "" stays "" and is
// refused by whole(), where leaving it out reads as 3.
std::string OptionTexts::text(std::string_view flag) const {
  return given(flag).value_or(std::string(row(flag).defaultText));
}

std::string OptionTexts::name(std::string_view flag) const {
  const OptionRow& option = row(flag);
  // Options with no Python keyword, such as --report, are named by their flag in either style.
  return std::string(m_style == NameStyle::Keyword && !option.keyword.empty() ? option.keyword : option.flag);
}

// Sets only the code and what is wanted. The option's name is filled in when the result goes
// through OptionTexts::refuse().
Refusal NeedsRefusal(std::string wanted) {
  Refusal refusal(RefusalCode::Needs);
  refusal.wanted = std::move(wanted);
  return refusal;
}

// Builds the refusal without throwing, so a reader can add its range or wanted words before
// passing it to refuse(). The quoted text is the default when the option was not given.
Refusal OptionTexts::refusal(std::string_view flag, RefusalCode code) const {
  Refusal refusal(code, text(flag));
  refusal.where = name(flag);
  refusal.option = std::string(row(flag).flag);
  return refusal;
}

// The other overloads end here. Both names are written whatever the refusal already held, so one
// that comes from elsewhere still names this option. `where` follows the caller's style, while
// `option` is the long flag in both styles and so can serve as a stable key.
void OptionTexts::refuse(std::string_view flag, Refusal refusal) const {
  refusal.where = name(flag);
  refusal.option = std::string(row(flag).flag);
  throw OptionError(std::move(refusal));
}

void OptionTexts::refuse(std::string_view flag, std::string_view what) const {
  // `this->` is needed because the local variable hides the method of the same name. The readers
  // below do the same.
  Refusal refusal = this->refusal(flag, RefusalCode::NotAChoice);
  refusal.wanted = std::string(what);
  refuse(flag, std::move(refusal));
}

// Keeps what the cell rule reported, such as its code, and only puts this option's names on it.
void OptionTexts::refuse(std::string_view flag, const CellRefusal& refusal) const {
  refuse(flag, refusal.refusal());
}

// Both ends of the row's range are allowed, so --precision takes 3 and 7. An option whose default
// is empty, such as --jobs, is refused when it was not given, so callers must ask has() first.
int OptionTexts::whole(std::string_view flag) const {
  const OptionRow& option = row(flag);
  const std::string value = text(flag);
  int number = 0;
  const char* end = value.data() + value.size();
  const auto [stop, error] = std::from_chars(value.data(), end, number);
  // from_chars stops at the first character it cannot use, so comparing `stop` with the end
  // rejects "3x" and "3.5". `error` covers empty text and values too large for int. The range is
  // tested last, when `number` is known to be set.
  if (error != std::errc() || stop != end || number < option.least || number > option.most) {
    Refusal refusal = this->refusal(flag, RefusalCode::NotAWholeInRange);
    refusal.least = option.least;
    refusal.most = option.most;
    refuse(flag, std::move(refusal));
  }
  return number;
}

// Which checks run depends on the row's kind: NonNegative and Ranged add a limit, and the other
// kinds need only a finite number.
double OptionTexts::number(std::string_view flag) const {
  const OptionRow& option = row(flag);
  const auto value = NumberOf(text(flag));
  // Comes before the general test so that one message covers both failures: for --edge, "abc" and
  // "-1" are each refused as not being 0 or more.
  if (option.kind == OptionKind::NonNegative && !(value && *value >= 0)) {
    refuse(flag, refusal(flag, RefusalCode::NotNonNegative));
  }
  // refuse() does not return, so `value` can be dereferenced from here on.
  if (!value) refuse(flag, refusal(flag, RefusalCode::NotANumber));
  if (option.kind == OptionKind::Ranged && !(*value >= option.least && *value <= option.most)) {
    Refusal refusal = this->refusal(flag, RefusalCode::NumberOutOfRange);
    refusal.least = option.least;
    refusal.most = option.most;
    refuse(flag, std::move(refusal));
  }
  return *value;
}

// The text is read as a totals line whatever the option, which suits --ou-line, the one row of
// kind TotalLine.
double OptionTexts::line(std::string_view flag) const {
  // Read as a quote's line in a cell is, with the cell's words.
  try {
    return QuoteLineOfText(text(flag), Market::Total);
  } catch (const CellRefusal& refusal) {
    // No return is needed after this, as refuse() is declared [[noreturn]].
    refuse(flag, refusal);
  }
}

// Returns the lines in the order given, unsorted. The first bad or repeated part ends the reading
// with a refusal, so a caller never gets a partial list.
std::vector<double> OptionTexts::lines(std::string_view flag, Market market) const {
  const std::vector<std::string> parts = this->parts(flag, ',');
  // Tested over the whole list before any line is read, so "2,,3" is refused as a list and not for
  // its empty part. A list with no parts can only come from setParts().
  if (parts.empty() || std::any_of(parts.begin(), parts.end(), [](const std::string& p) { return p.empty(); })) {
    refuse(flag, refusal(flag, RefusalCode::NotLines));
  }
  std::vector<double> lines;
  lines.reserve(parts.size());
  for (const std::string& part : parts) {
    try {
      lines.push_back(LineOfText(part, market));
    } catch (const CellRefusal& refusal) {
      refuse(flag, refusal);
    }
    // Each line is a column of the batch and a key of the backtest's
    // figures; one line twice would be two columns of one name in the one
    // and one figure in the other.
    const auto first = std::find(lines.begin(), lines.end() - 1, lines.back());
    if (first != lines.end() - 1) {
      Refusal refusal = this->refusal(flag, RefusalCode::LineTwice);
      // One line is added per part, so an index into `lines` is also the index of its spelling.
      // For "2.25,2/2.5" the match is at index 0: `text` becomes "2.25" and `wanted` becomes
      // "2/2.5".
      refusal.text = parts[static_cast<std::size_t>(first - lines.begin())];
      refusal.wanted = part;
      refuse(flag, std::move(refusal));
    }
  }
  return lines;
}

std::string OptionTexts::choice(std::string_view flag) const {
  const std::string value = text(flag);
  const std::vector<std::string> choices = Split(row(flag).choices, ',');
  // Words must match exactly, including case, so "Kelly" is refused for --stake with "flat or
  // kelly" as the wanted words. An option with an empty default, such as --margin, is refused too
  // when not given.
  if (std::find(choices.begin(), choices.end(), value) == choices.end()) refuse(flag, Alternatives(row(flag).choices));
  return value;
}

// More names than the option takes are most often one name given twice:
// that is said, naming it, rather than what the option takes.
std::vector<std::string> OptionTexts::names(std::string_view flag) const {
  const OptionRow& option = row(flag);
  std::vector<std::string> names = parts(flag, ',');
  const bool blank = std::any_of(names.begin(), names.end(), [](const std::string& n) { return n.empty(); });
  const auto count = static_cast<int>(names.size());
  // With --columns, which takes three, "h,d,a,h" is refused for naming h twice, while "h,d,a,x"
  // falls through to the general refusal below. A repeat within the allowed count, such as
  // "h,d,d", is not refused here.
  if (!blank && count > option.most) {
    if (const std::optional<std::string> twice = Repeated(names)) {
      Refusal refusal = this->refusal(flag, RefusalCode::NameTwice);
      refusal.text = *twice;
      refuse(flag, std::move(refusal));
    }
  }
  // `choices` is a phrase for the message here, not a list to check against, so only the count and
  // blanks are judged. What the names mean is left to the caller.
  if (blank || count < option.least || count > option.most) {
    Refusal refusal = this->refusal(flag, RefusalCode::NotNames);
    refusal.wanted = std::string(option.choices);
    refuse(flag, std::move(refusal));
  }
  return names;
}

// Works on three texts, split at colons or given one by one through setParts(): the line, then the
// two prices.
TwoWayQuote OptionTexts::quote(std::string_view flag) const {
  const std::vector<std::string> parts = this->parts(flag, ':');
  const bool blank = std::any_of(parts.begin(), parts.end(), [](const std::string& p) { return p.empty(); });
  // The count has to be settled before the fixed array below is filled from the first three parts.
  if (parts.size() != 3 || blank) {
    Refusal refusal = this->refusal(flag, RefusalCode::NotAQuote);
    refusal.wanted = std::string(row(flag).choices);
    refuse(flag, std::move(refusal));
  }
  // These are views into `parts`, which must stay alive and unchanged until the quote has been
  // read.
  const std::string_view texts[3] = {parts[0], parts[1], parts[2]};
  const std::string names[3] = {name(flag), name(flag), name(flag)};
  try {
    // Only the long spelling "--ah" selects a handicap line; any other flag is read as a totals
    // line. A bad --odds-format throws OptionError from inside this try, which the handler for
    // CellRefusal does not take, so it is refused under its own name and not the quote's.
    return *QuoteOfTexts(texts, names, flag == "--ah" ? Market::Handicap : Market::Total,
                         oddsFormat("--odds-format"));
  } catch (const CellRefusal& refusal) {
    refuse(flag, refusal);
  }
}

// choice() refuses anything outside the row's list, so only listed words reach the conversion.
OddsFormat OptionTexts::oddsFormat(std::string_view flag) const { return OddsFormatOfWord(choice(flag)); }
