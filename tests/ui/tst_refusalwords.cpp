#include <QTest>

#include <functional>
#include <set>
#include <string>

#include "frontend/common/cells.h"
#include "frontend/match/market_options.h"
#include "frontend/match/model_options.h"
#include "frontend/match/offer_options.h"
#include "frontend/common/option_table.h"
#include "tests/ui/test_main.h"
#include "ui/refusalwords.h"

namespace {

// Texts for one command, named as rara-cli names them.
OptionTexts Texts(std::initializer_list<std::pair<const char*, const char*>> given) {
  OptionTexts texts(NameStyle::Flag);
  for (const auto& [flag, text] : given) texts.set(flag, text);
  return texts;
}

// The refusal a check makes, as it carries it; the check must refuse.
std::optional<Refusal> RefusalOf(const std::function<void()>& check) {
  try {
    check();
  } catch (const OptionError& error) {
    if (!error.refusal() || EnglishText(*error.refusal()) != error.what()) return std::nullopt;
    return error.refusal();
  } catch (const CellRefusal& error) {
    if (EnglishText(error.refusal()) != error.what()) return std::nullopt;
    return error.refusal();
  }
  return std::nullopt;
}

// One refusal of each code, made by the check that makes it, and its words
// in both languages.
struct Row {
  const char* name;
  std::function<void()> check;
  RefusalCode code;
  const char* english;
  const char* chinese;
};

const std::vector<Row>& Rows() {
  static const std::vector<Row> rows = {
      {"price no number", [] { Texts({{"--ou", "2.5:1,9:1.9"}}).quote("--ou"); }, RefusalCode::PriceNotANumber,
       "--ou: '1,9' is not a valid floating point value", "大球赔率必须是大于1的数"},
      {"price 1", [] { Texts({{"--ah", "-0.5:1.9:1"}}).quote("--ah"); }, RefusalCode::PriceNotAboveOne,
       "--ah: '1' is not a price above 1", "让球客队赔率必须是大于1的数"},
      {"line off the quarters", [] { Texts({{"--ou", "2.3:1.9:1.95"}}).quote("--ou"); }, RefusalCode::NotALine,
       "--ou: '2.3' is not a whole, half or quarter line such as 2.5, -0.75 or -0.5/1",
       "大小球盘口必须是0.25的倍数（如2.5、2.75或2.5/3）"},
      {"total 30", [] { Texts({{"--total-lines", "2.5,30"}}).lines("--total-lines", Market::Total); },
       RefusalCode::TotalOutOfRange, "--total-lines: '30' is not a goal line above 0 and below 30",
       "大小球盘口必须大于0且小于30"},
      {"handicap -16", [] { Texts({{"--ah", "-16:1.9:1.9"}}).quote("--ah"); }, RefusalCode::HandicapOutOfRange,
       "--ah: '-16' is not a handicap from -15 to 15", "让球盘口必须在-15到15之间"},
      {"quoted total 16", [] { Texts({{"--ou", "16:1.9:1.9"}}).quote("--ou"); }, RefusalCode::QuotedTotalTooHigh,
       "--ou: '16' is above 15, the highest goal line the model fits a quote to",
       "大小球盘口不能大于15：模型的比分每队最多15球"},
      {"goals 1.5", [] { GoalsOfText("1.5"); }, RefusalCode::NotGoals, "'1.5' is not a number of goals",
       "“1.5”必须是不小于0的整数"},
      {"quote in part",
       [] {
         const std::string_view texts[3] = {"2.5", "", "1.95"};
         const std::string names[3] = {"column 'l'", "column 'o'", "column 'u'"};
         QuoteOfTexts(texts, names, Market::Total);
       },
       RefusalCode::QuotePartEmpty, "column 'o' is empty where the rest of its quote is not",
       "column 'o'为空，而同一报价的其余各项不为空"},
      {"precision 9", [] { Texts({{"--precision", "9"}}).whole("--precision"); }, RefusalCode::NotAWholeInRange,
       "--precision must be a whole number from 3 to 7, not '9'", "精度必须是3到7之间的整数"},
      {"rho no number", [] { Texts({{"--rho", "x"}}).number("--rho"); }, RefusalCode::NotANumber,
       "--rho must be a number, not 'x'", "ρ必须是一个数，或留空表示自动"},
      {"rho 2", [] { Texts({{"--rho", "2"}}).number("--rho"); }, RefusalCode::NumberOutOfRange,
       "--rho must be a number from -1 to 1, not '2'", "ρ必须在-1到1之间"},
      {"edge below 0", [] { Texts({{"--edge", "-0.1"}}).number("--edge"); }, RefusalCode::NotNonNegative,
       "--edge must be a number of 0 or more, not '-0.1'", "--edge必须是不小于0的数"},
      {"margin fair", [] { Texts({{"--margin", "fair"}}).choice("--margin"); }, RefusalCode::NotAChoice,
       "--margin must be proportional, additive, power, odds-ratio or shin, not 'fair'",
       "去水方法不能是“fair”，可选：proportional, additive, power, odds-ratio or shin"},
      {"columns with a blank", [] { Texts({{"--ou-columns", "o,,u"}}).names("--ou-columns"); },
       RefusalCode::NotNames, "--ou-columns needs OVER,UNDER or LINE,OVER,UNDER, not 'o,,u'",
       "--ou-columns不能是“o,,u”，需要：OVER,UNDER or LINE,OVER,UNDER"},
      {"market twice",
       [] {
         MarketOptionsOf(Texts({{"--markets", "match,totals,match"}}));
       },
       RefusalCode::NameTwice, "--markets: 'match' is given twice", "市场中“match”出现了两次"},
      {"no market", [] { MarketOptionsOf(Texts({{"--markets", "all,corners"}})); }, RefusalCode::NotAMarket,
       "--markets: 'corners' is not a market; the markets are all, match, double_chance, draw_no_bet, both_score, "
       "odd_even, correct_score, winning_margin, totals, handicaps, team_totals",
       "市场中“corners”不是市场名（可选：all, match, double_chance, draw_no_bet, both_score, odd_even, "
       "correct_score, winning_margin, totals, handicaps, team_totals）"},
      {"quote of two", [] { Texts({{"--ou", "2.5::1.95"}}).quote("--ou"); }, RefusalCode::NotAQuote,
       "--ou needs LINE:OVER:UNDER, such as 2.5:1.9:1.95, not '2.5::1.95'",
       "大小球报价要有盘口、大球、小球三项，要么都填，要么都空"},
      {"lines with a blank", [] { Texts({{"--total-lines", "2,,3"}}).lines("--total-lines", Market::Total); },
       RefusalCode::NotLines, "--total-lines needs whole, half or quarter lines such as 2,2.25,2.5, not '2,,3'",
       "大小球盘口必须是逗号分隔的0.25倍数盘口（如2,2.25,2.5）"},
      {"line twice", [] { Texts({{"--total-lines", "2.25,2/2.5"}}).lines("--total-lines", Market::Total); },
       RefusalCode::LineTwice, "--total-lines names one line twice: '2.25' and '2/2.5'",
       "大小球盘口中“2.25”与“2/2.5”是同一盘口"},
      {"ou columns without a batch", [] { ModelOptionsOf(Texts({{"--ou-columns", "o,u"}}), false); },
       RefusalCode::Needs, "--ou-columns needs --batch", "--ou-columns需要--batch"},
      {"rho without dixon-coles", [] { ModelMethodOf(Texts({{"--rho", "-0.1"}})); }, RefusalCode::Needs,
       "--rho needs --model dixon-coles", "ρ需要--model dixon-coles"},
      {"Malay 1.5", [] { Texts({{"--odds-format", "malay"}, {"--ah", "-0.5:0.9:1.5"}}).quote("--ah"); },
       RefusalCode::NotAFormatPrice, "--ah: '1.5' is not a Malay price from -1 to 1 (not 0)",
       "让球客队赔率必须是-1到1之间且不为0的马来赔"},
      {"bankroll 0", [] { OfferOptionsOf(Texts({{"--offer", "match:home:2"}, {"--bankroll", "0"}})); },
       RefusalCode::NotAbove, "--bankroll must be a number above 0, not '0'", "本金必须是大于0的数"},
  };
  return rows;
}

}  // namespace

class TestRefusalWords : public QObject {
  Q_OBJECT

 private slots:
  void eachRefusalInBothLanguages_data();
  void eachRefusalInBothLanguages();
  void everyCodeHasChineseWords();
};

void TestRefusalWords::eachRefusalInBothLanguages_data() {
  QTest::addColumn<int>("row");
  for (int i = 0; i < static_cast<int>(Rows().size()); ++i) QTest::newRow(Rows()[i].name) << i;
}

// The check refuses with the code; rara-cli's English is the message of
// before, word for word, and the window's Chinese is made from the same
// values.
void TestRefusalWords::eachRefusalInBothLanguages() {
  QFETCH(int, row);
  const Row& expected = Rows()[row];
  const std::optional<Refusal> refusal = RefusalOf(expected.check);
  QVERIFY2(refusal.has_value(), "not refused, or refused without its code");
  QCOMPARE(static_cast<int>(refusal->code), static_cast<int>(expected.code));
  QCOMPARE(EnglishText(*refusal), std::string(expected.english));
  const std::optional<std::string> chinese = ChineseText(*refusal);
  QVERIFY2(chinese.has_value(), "no Chinese words for the code");
  QCOMPARE(QString::fromStdString(*chinese), QString::fromUtf8(expected.chinese));
}

// The list of codes is the whole enum, each code has a row above, and each
// has its Chinese words.
void TestRefusalWords::everyCodeHasChineseWords() {
  std::set<RefusalCode> rowCodes;
  for (const Row& row : Rows()) rowCodes.insert(row.code);
  for (std::size_t i = 0; i < AllRefusalCodes.size(); ++i) {
    const RefusalCode code = AllRefusalCodes[i];
    const QByteArray name = QByteArray::number(static_cast<int>(code));
    QVERIFY2(code == static_cast<RefusalCode>(i), "AllRefusalCodes is not the enum in order: " + name);
    QVERIFY2(rowCodes.contains(code), "no row makes code " + name);
    Refusal refusal(code, "x");
    refusal.option = "--ou";
    QVERIFY2(ChineseText(refusal).has_value(), "no Chinese words for code " + name);
  }
  QCOMPARE(rowCodes.size(), AllRefusalCodes.size());
}

RARA_TEST_MAIN(TestRefusalWords)
#include "tst_refusalwords.moc"
