/*
 * Checks how option texts are read into values, how refusals are worded, and that the option table
 * agrees with itself. The tests set a text under its flag in an OptionTexts, read it with the
 * method for its kind, and compare the result or the OptionError. The naming style changes only
 * what a refusal calls the option, so the refusal tests run each row in both styles. The last two
 * tests cover defaults and the uniqueness of flags and keywords in the table.
 */
#include "frontend/common/option_table.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

namespace {

// The refusal of reading `flag` from `text`, named in `style`; empty when read.
template <typename Read>
std::string Refusal(NameStyle style, const char* flag, const char* text, Read read) {
  // The style is fixed at construction, but set and the readers take the flag in both styles; a
  // keyword appears only in the wording.
  OptionTexts texts(style);
  // This stands outside the try, so only a refusal raised by the read itself is returned.
  texts.set(flag, text);
  try {
    read(texts, flag);
  } catch (const OptionError& error) {
    return error.what();
  }
  return "";
}

// Repeated lines are found by value, not spelling, so 2.25 clashes with 2/2.5 and 0 with -0, and
// the refusal quotes both as typed. A repeated market passes in a list of two but is refused in a
// list of twelve, one more than the eleven distinct names that read. For --by, four names with a
// repeat are refused for the repeat, and four distinct ones for their number.
TEST(OptionTable, EachTextGetsOneAnswerNamedInTheCallersStyle) {
  // These readers drop the value: the table asks only whether a text is read and, if not, in which
  // words.
  const auto whole = [](const OptionTexts& t, const char* f) { t.whole(f); };
  const auto number = [](const OptionTexts& t, const char* f) { t.number(f); };
  const auto line = [](const OptionTexts& t, const char* f) { t.line(f); };
  const auto names = [](const OptionTexts& t, const char* f) { t.names(f); };
  const auto choice = [](const OptionTexts& t, const char* f) { t.choice(f); };
  const auto quote = [](const OptionTexts& t, const char* f) { t.quote(f); };
  // A list of lines needs its market passed in, because that decides the range: -0.5 is refused
  // among totals but would do as a handicap.
  const auto totalLines = [](const OptionTexts& t, const char* f) { t.lines(f, Market::Total); };
  const auto handicapLines = [](const OptionTexts& t, const char* f) { t.lines(f, Market::Handicap); };
  const struct {
    const char* flag;
    const char* text;
    // Each lambda has a type of its own; std::function lets them share one field.
    std::function<void(const OptionTexts&, const char*)> read;
    const char* refusal;  // with the flag; the keyword takes its place in Python's words
  } rows[] = {
      {"--precision", "7", whole, ""},
      {"--precision", "9", whole, "--precision must be a whole number from 3 to 7, not '9'"},
      {"--precision", "3.0", whole, "--precision must be a whole number from 3 to 7, not '3.0'"},
      {"--jobs", "0", whole, "--jobs must be a whole number from 1 to 256, not '0'"},
      {"--rho", " -0.1", number, ""},
      {"--rho", "", number, "--rho must be a number, not ''"},
      {"--rho", "nan", number, "--rho must be a number, not 'nan'"},
      {"--edge", "0", number, ""},
      {"--edge", "-0.1", number, "--edge must be a number of 0 or more, not '-0.1'"},
      {"--edge", "5%", number, "--edge must be a number of 0 or more, not '5%'"},
      {"--ou-line", "2.25", line, ""},
      {"--ou-line", "2.3", line, "--ou-line: '2.3' is not a whole, half or quarter line such as 2.5, -0.75 or -0.5/1"},
      {"--ou-line", "99", line, "--ou-line: '99' is not a goal line above 0 and below 30"},
      {"--ou-columns", "o,u", names, ""},
      {"--ou-columns", "o,,u", names, "--ou-columns needs OVER,UNDER or LINE,OVER,UNDER, not 'o,,u'"},
      {"--margin", "shin", choice, ""},
      {"--margin", "fair", choice, "--margin must be proportional, additive, power, odds-ratio or shin, not 'fair'"},
      {"--ah", "-0.5/1:1.9:1.95", quote, ""},
      {"--ah", "-0.75:1.9", quote, "--ah needs LINE:HOME:AWAY, such as -0.75:1.95:1.9, not '-0.75:1.9'"},
      {"--ou", "2.5:1,9:1.9", quote, "--ou: '1,9' is not a valid floating point value"},
      {"--total-lines", "2,2.25,2.5/3", totalLines, ""},
      {"--total-lines", "2.5,2.25,2/2.5", totalLines, "--total-lines names one line twice: '2.25' and '2/2.5'"},
      {"--total-lines", "3,1, 3", totalLines, "--total-lines names one line twice: '3' and ' 3'"},
      {"--handicap-lines", "0,-0.25,-0", handicapLines, "--handicap-lines names one line twice: '0' and '-0'"},
      {"--team-total-lines", "1.5,1.50", totalLines, "--team-total-lines names one line twice: '1.5' and '1.50'"},
      {"--total-lines", "2,,3", totalLines,
       "--total-lines needs whole, half or quarter lines such as 2,2.25,2.5, not '2,,3'"},
      {"--total-lines", "", totalLines, "--total-lines needs whole, half or quarter lines such as 2,2.25,2.5, not ''"},
      {"--team-total-lines", "-0.5", totalLines, "--team-total-lines: '-0.5' is not a goal line above 0 and below 30"},
      {"--handicap-lines", "-0.5/1,-16", handicapLines, "--handicap-lines: '-16' is not a handicap from -15 to 15"},
      {"--handicap-lines", "-0.5/1,-15", handicapLines, ""},
      {"--rho", "-1", number, ""},
      {"--rho", "1", number, ""},
      {"--rho", "2", number, "--rho must be a number from -1 to 1, not '2'"},
      {"--rho", "-1.5", number, "--rho must be a number from -1 to 1, not '-1.5'"},
      {"--rho", "x", number, "--rho must be a number, not 'x'"},
      // A quote's total goes to the fit, which takes at most 15; the
      // markets' own lines are priced on the grid up to 29.75.
      {"--ou-line", "15", line, ""},
      {"--ou-line", "15.25", line, "--ou-line: '15.25' is above 15, the highest goal line the model fits a quote to"},
      {"--ou", "16:1.9:1.95", quote, "--ou: '16' is above 15, the highest goal line the model fits a quote to"},
      {"--ou", "99:1.9:1.95", quote, "--ou: '99' is not a goal line above 0 and below 30"},
      {"--ah", "-15:1.9:1.95", quote, ""},
      {"--total-lines", "16,29.75", totalLines, ""},
      {"--markets", "match,match", names, ""},
      {"--markets", "all,totals,match,both_score,odd_even,correct_score,winning_margin,handicaps,team_totals,"
                    "draw_no_bet,double_chance", names, ""},
      {"--markets", "all,totals,match,both_score,odd_even,correct_score,winning_margin,handicaps,team_totals,"
                    "draw_no_bet,double_chance,match", names, "--markets: 'match' is given twice"},
      {"--by", "league,season,league,team", names, "--by: 'league' is given twice"},
      {"--by", "a,b,c,d", names, "--by needs one to three column names, not 'a,b,c,d'"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.flag) + " " + row.text);
    EXPECT_EQ(Refusal(NameStyle::Flag, row.flag, row.text, row.read), row.refusal);
    std::string keywordRefusal = row.refusal;
    // A row that is read has no flag to swap, and replacing text in its empty string would make a
    // refusal out of nothing.
    if (!keywordRefusal.empty()) {
      // Works because each refusal in the table begins with its flag. For --rho the first five
      // characters give way to the keyword, and the quoted text further on stays as it is.
      keywordRefusal.replace(0, std::string(row.flag).size(), OptionWithFlag(row.flag)->keyword);
    }
    EXPECT_EQ(Refusal(NameStyle::Keyword, row.flag, row.text, row.read), keywordRefusal);
  }
}

// The refusal carries its code, the option's flag and, for a quote, which
// of its three texts would not do, whatever the style names it: a front end
// words it from these.
TEST(OptionTable, ARefusalCarriesItsCodeAndWhere) {
  const struct {
    const char* flag;
    const char* text;
    RefusalCode code;
    // The index among the quote's texts, split at the colons: 0 for the line, 1 and 2 for the
    // prices. In 2.5:1,9:1.9 the text 1,9 is part 1. It is -1 when no single part is to blame, as
    // in 2.5::1.9, where the whole text is refused.
    int part;
    const char* refused;  // the refusal's text
  } rows[] = {
      {"--rho", "2", RefusalCode::NumberOutOfRange, -1, "2"},
      {"--ou", "2.5:1,9:1.9", RefusalCode::PriceNotANumber, 1, "1,9"},
      {"--ah", "-0.5:1.9:1", RefusalCode::PriceNotAboveOne, 2, "1"},
      {"--ou", "16:1.9:1.9", RefusalCode::QuotedTotalTooHigh, 0, "16"},
      {"--ou", "2.5::1.9", RefusalCode::NotAQuote, -1, "2.5::1.9"},
      {"--markets", "match,match,match,match,match,match,match,match,match,match,match,match", RefusalCode::NameTwice,
       -1, "match"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.flag) + " " + row.text);
    for (NameStyle style : {NameStyle::Flag, NameStyle::Keyword}) {
      OptionTexts texts(style);
      texts.set(row.flag, row.text);
      try {
        // The std::string makes this compare characters; two const char pointers would compare
        // addresses.
        if (row.flag == std::string("--rho")) texts.number(row.flag);
        if (row.flag == std::string("--markets")) texts.names(row.flag);
        // Index 2 is the first letter after the dashes, so this picks --ou and --ah. A new row
        // whose flag starts with either letter would be read as a quote too.
        if (row.flag[2] == 'o' || row.flag[2] == 'a') texts.quote(row.flag);
        // Also reached when a row's flag matches none of the three conditions, so a row without a
        // reader fails instead of passing unnoticed.
        ADD_FAILURE() << "read, not refused";
      } catch (const OptionError& error) {
        // ASSERT, because the next line dereferences the optional.
        ASSERT_TRUE(error.refusal().has_value());
        const auto& given = *error.refusal();
        EXPECT_EQ(given.code, row.code);
        // The option stays the flag in both styles; only the where field below follows the style.
        EXPECT_EQ(given.option, row.flag);
        EXPECT_EQ(given.where, texts.name(row.flag));
        EXPECT_EQ(given.part, row.part);
        EXPECT_EQ(given.text, row.refused);
        // Rebuilding the message from the fields must give the thrown words, which shows that the
        // fields carry all the wording needs.
        EXPECT_EQ(EnglishText(given), error.what());
      }
    }
  }
}

TEST(OptionTable, ALineListReadsEachLineByTheCellRule) {
  OptionTexts texts(NameStyle::Flag);
  texts.set("--handicap-lines", "-0.5/1, 2,0/0.5,-0");
  // The order typed is kept, not sorted, and the space before 2 is ignored. The split lines are
  // midpoints: 0/0.5 gives 0.25.
  EXPECT_EQ(texts.lines("--handicap-lines", Market::Handicap), (std::vector<double>{-0.75, 2, 0.25, 0}));
}

// Nothing is set here, so each reader must turn the option's default into its own type: a whole
// number, plain text, a line or a list of names.
TEST(OptionTable, AnOptionNotGivenReadsAsItsDefault) {
  const OptionTexts texts(NameStyle::Flag);
  EXPECT_EQ(texts.whole("--precision"), 3);
  EXPECT_EQ(texts.text("--water"), "3.9");
  EXPECT_EQ(texts.line("--ou-line"), 2.5);
  EXPECT_EQ(texts.names("--results"), (std::vector<std::string>{"home_goals", "away_goals"}));
  // A default can be read without the option counting as given, so callers can tell the two apart.
  EXPECT_FALSE(texts.has("--precision"));
}

TEST(OptionTable, FlagsAndKeywordsAreEachDeclaredOnce) {
  // Long and short flags go into one set, so a short flag may not repeat a long one either;
  // keywords are a separate namespace. insert gives false in second for a name already there.
  std::set<std::string_view> flags, keywords;
  for (const OptionRow& row : OptionTable()) {
    SCOPED_TRACE(row.flag);
    EXPECT_TRUE(flags.insert(row.flag).second);
    if (!row.shortFlag.empty()) {
      EXPECT_TRUE(flags.insert(row.shortFlag).second);
    }
    // Rows without a keyword are skipped, or the second of them would count as a duplicate of the
    // first.
    if (!row.keyword.empty()) {
      EXPECT_TRUE(keywords.insert(row.keyword).second);
    }
    // Python takes a keyword only where the command line takes the option.
    EXPECT_EQ(row.pythonCommands & ~row.commands, 0u);
    // A keyword and at least one Python command go together: neither may be present without the
    // other.
    EXPECT_EQ(row.keyword.empty(), row.pythonCommands == 0);
    // Compares addresses: the lookup must return this very row of the table, not an equal copy or
    // another row that shares the flag.
    EXPECT_EQ(OptionWithFlag(row.flag), &row);
  }
}

}  // namespace
