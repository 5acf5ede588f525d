#include "frontend/option_table.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

namespace {

// The refusal of reading `flag` from `text`, named in `style`; empty when read.
template <typename Read>
std::string Refusal(NameStyle style, const char* flag, const char* text, Read read) {
  OptionTexts texts(style);
  texts.set(flag, text);
  try {
    read(texts, flag);
  } catch (const OptionError& error) {
    return error.what();
  }
  return "";
}

TEST(OptionTable, EachTextGetsOneAnswerNamedInTheCallersStyle) {
  const auto whole = [](const OptionTexts& t, const char* f) { t.whole(f); };
  const auto number = [](const OptionTexts& t, const char* f) { t.number(f); };
  const auto line = [](const OptionTexts& t, const char* f) { t.line(f); };
  const auto names = [](const OptionTexts& t, const char* f) { t.names(f); };
  const auto choice = [](const OptionTexts& t, const char* f) { t.choice(f); };
  const auto quote = [](const OptionTexts& t, const char* f) { t.quote(f); };
  const auto totalLines = [](const OptionTexts& t, const char* f) { t.lines(f, LineKind::Total); };
  const auto handicapLines = [](const OptionTexts& t, const char* f) { t.lines(f, LineKind::Handicap); };
  const struct {
    const char* flag;
    const char* text;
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
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.flag) + " " + row.text);
    EXPECT_EQ(Refusal(NameStyle::Flag, row.flag, row.text, row.read), row.refusal);
    std::string keywordRefusal = row.refusal;
    if (!keywordRefusal.empty()) {
      keywordRefusal.replace(0, std::string(row.flag).size(), OptionWithFlag(row.flag)->keyword);
    }
    EXPECT_EQ(Refusal(NameStyle::Keyword, row.flag, row.text, row.read), keywordRefusal);
  }
}

TEST(OptionTable, ALineListReadsEachLineByTheCellRule) {
  OptionTexts texts(NameStyle::Flag);
  texts.set("--handicap-lines", "-0.5/1, 2,0/0.5,-0");
  EXPECT_EQ(texts.lines("--handicap-lines", LineKind::Handicap), (std::vector<double>{-0.75, 2, 0.25, 0}));
}

TEST(OptionTable, AnOptionNotGivenReadsAsItsDefault) {
  const OptionTexts texts(NameStyle::Flag);
  EXPECT_EQ(texts.whole("--precision"), 3);
  EXPECT_EQ(texts.text("--water"), "3.9");
  EXPECT_EQ(texts.line("--ou-line"), 2.5);
  EXPECT_EQ(texts.names("--results"), (std::vector<std::string>{"home_goals", "away_goals"}));
  EXPECT_FALSE(texts.has("--precision"));
}

TEST(OptionTable, FlagsAndKeywordsAreEachDeclaredOnce) {
  std::set<std::string_view> flags, keywords;
  for (const OptionRow& row : OptionTable()) {
    SCOPED_TRACE(row.flag);
    EXPECT_TRUE(flags.insert(row.flag).second);
    if (!row.shortFlag.empty()) {
      EXPECT_TRUE(flags.insert(row.shortFlag).second);
    }
    if (!row.keyword.empty()) {
      EXPECT_TRUE(keywords.insert(row.keyword).second);
    }
    // Python takes a keyword only where the command line takes the option.
    EXPECT_EQ(row.pythonCommands & ~row.commands, 0u);
    EXPECT_EQ(row.keyword.empty(), row.pythonCommands == 0);
    EXPECT_EQ(OptionWithFlag(row.flag), &row);
  }
}

}  // namespace
