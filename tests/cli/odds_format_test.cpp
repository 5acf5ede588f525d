/*
 * Checks that odds can be read and prices written in six formats: decimal, Hong Kong, Malay,
 * Indonesian, American and fractional. For input, a run in another format is compared with the run
 * of the equal decimal prices, in single matches, batches and backtests, and prices outside a
 * format's range must be refused by name. For the text output, the decimal run is split into words
 * and its prices are converted with ShownPriceText to give the expected words. The last tests
 * cover the odds command, which prints one price in each format.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sstream>

#include "frontend/common/odds_format.h"
#include "tests/cli/cli_process.h"

namespace {

// Takes head by value so that it can be extended and returned, leaving the caller's list as it was
// for the next run.
std::vector<std::string> Joined(std::vector<std::string> head, const std::vector<std::string>& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// One match written in a book's format is the very run of its decimal
// prices typed by hand: the same output, byte for byte, JSON's echo of the
// inputs included.
TEST(OddsFormatCli, OneMatchInAnyFormatIsTheRunOfItsDecimalPrices) {
  // Malay -0.5 is 1 + 1/0.5 = 3, Indonesian -1.25 is 1 + 1/1.25 = 1.8, American -125 is 1 +
  // 100/125 = 1.8 and fractional 11/4 is 1 + 2.75 = 3.75. American 300 needs no plus sign. The
  // long decimals in the last case are 1 + 100/110 and 1 + 100/105, written with enough digits to
  // reach the same double.
  const struct {
    std::vector<std::string> written, decimal;
  } cases[] = {
      {{"--odds-format", "hongkong", "0.22", "4.35", "11.29"}, {"1.22", "5.35", "12.29"}},
      {{"--odds-format", "malay", "0.5", "-0.5", "-0.25"}, {"1.5", "3", "5"}},
      {{"--odds-format", "indonesian", "-1.25", "2.5", "3"}, {"1.8", "3.5", "4"}},
      {{"--odds-format", "american", "-125", "+250", "300"}, {"1.8", "3.5", "4"}},
      {{"--odds-format", "fractional", "4/5", "5/2", "3/1"}, {"1.8", "3.5", "4"}},
      {{"--odds-format", "fractional", "evens", "5/2", "11/4"}, {"2", "3.5", "3.75"}},
      {{"--odds-format", "decimal", "1.22", "5.35", "12.29"}, {"1.22", "5.35", "12.29"}},
      // The quotes' prices too; their lines stay lines.
      {{"--odds-format", "hongkong", "--ou", "2.5:0.9:0.95", "--ah", "-0.75:0.95:0.9", "0.8", "2.5", "3"},
       {"--ou", "2.5:1.9:1.95", "--ah", "-0.75:1.95:1.9", "1.8", "3.5", "4"}},
      {{"--odds-format", "american", "--model", "dixon-coles", "--ou", "2.25:-110:-105", "-125", "+250", "+300"},
       {"--model", "dixon-coles", "--ou", "2.25:1.9090909090909090909:1.952380952380952381", "1.8", "3.5", "4"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.written));
    // Both the default text and JSON are compared: JSON shows more digits and the echoed inputs,
    // where a small difference in the conversion would appear.
    for (const std::vector<std::string>& format : {std::vector<std::string>{}, {"--format", "json"}}) {
      const CliResult written = RunCli(Joined(format, c.written));
      const CliResult decimal = RunCli(Joined(format, c.decimal));
      ASSERT_EQ(written.status, 0) << written.err;
      EXPECT_EQ(written.out, decimal.out);
      EXPECT_EQ(written.err, "");
    }
  }
}

// The message says which price was wrong, by its side or its option, and repeats the text as
// typed. The ranges leave gaps: American 50 lies between -100 and 100, and Indonesian 0.5 between
// -1 and 1, where the format has no prices.
TEST(OddsFormatCli, RefusalsNameTheFormatAndTheText) {
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"--odds-format", "malay", "1.5", "-0.5", "-0.25"},
       "the home odds: '1.5' is not a Malay price from -1 to 1 (not 0)"},
      {{"--odds-format", "indonesian", "-1.25", "0.5", "3"},
       "the draw odds: '0.5' is not an Indonesian price of -1 or less or 1 or more"},
      {{"--odds-format", "american", "-125", "250", "50"},
       "the away odds: '50' is not an American price of -100 or less or 100 or more"},
      {{"--odds-format", "fractional", "4/0", "5/2", "3/1"},
       "the home odds: '4/0' is not a fractional price: its denominator is 0"},
      {{"--odds-format", "hongkong", "x", "2.5", "3"}, "the home odds: 'x' is not a Hong Kong price such as 0.95"},
      {{"--odds-format", "hongkong", "--ou", "2.5:0.9:-1", "0.8", "2.5", "3"},
       "--ou: '-1' is not a Hong Kong price above 0"},
      {{"--odds-format", "euro", "1.8", "3.5", "4"},
       "--odds-format must be decimal, hongkong, malay, indonesian, american or fractional, not 'euro'"},
      {{"--price-format", "us", "1.8", "3.5", "4"},
       "--price-format must be decimal, hongkong, malay, indonesian, american or fractional, not 'us'"},
      {{"--price-format", "malay", "--format", "json", "1.8", "3.5", "4"},
       "--price-format is for the text output; json and csv prices are decimal"},
      {{"--price-format", "malay", "--batch", "-"},
       "--price-format is for the text output; json and csv prices are decimal"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const CliResult result = RunCli(c.args);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    // The newline in the search means that nothing may follow the message on its line.
    EXPECT_NE(result.err.find("rara-cli: error: " + std::string(c.message) + "\n"), std::string::npos)
        << result.err;
  }
}

// The JSONL rows of a batch without the cells it echoes, which are the
// file's own texts.
std::vector<nlohmann::json> Results(const CliResult& result) {
  std::vector<nlohmann::json> rows;
  for (const std::string& line : Lines(result.out)) {
    nlohmann::json row = nlohmann::json::parse(line);
    // The echoed cells are bound to differ, 1.22 in one file and 0.22 in the other, so they are
    // dropped before the rows are compared.
    row.erase("columns");
    rows.push_back(row);
  }
  return rows;
}

// The same two matches are written twice, the second without a quote, so an empty cell must stay
// empty and not be converted.
TEST(OddsFormatCli, BatchReadsOddsAndQuoteColumnsInTheFormat) {
  const std::string decimal =
      "home,draw,away,over,under\n"
      "1.22,5.35,12.29,1.9,1.95\n"
      "1.8,3.5,4,,\n";
  const std::string hongkong =
      "home,draw,away,over,under\n"
      "0.22,4.35,11.29,0.9,0.95\n"
      "0.8,2.5,3,,\n";
  const std::vector<std::string> args = {"--batch", "-", "--format", "jsonl", "--ou-columns", "over,under"};
  const CliResult expected = RunCli(args, decimal);
  const CliResult written = RunCli(Joined(args, {"--odds-format", "hongkong"}), hongkong);
  ASSERT_EQ(written.status, 0) << written.err;
  // Guards the comparison below, which two empty results would also pass.
  ASSERT_EQ(Results(expected).size(), 2u);
  EXPECT_EQ(Results(written), Results(expected));
}

// Malay 0.5, -0.5 and -0.25 are 1.5, 3 and 5 in decimal. The middle row's home price of 1.5 is
// above the format's limit of 1, so that row alone fails and the batch ends with status 1.
TEST(OddsFormatCli, BatchRowThatIsNoPriceOfTheFormatFailsAloneNamingItsColumn) {
  const std::string file =
      "home,draw,away,over,under\n"
      "0.5,-0.5,-0.25,0.9,-0.95\n"
      "1.5,-0.5,-0.25,,\n"
      "0.5,-0.5,-0.25,,\n";
  const CliResult result =
      RunCli({"--batch", "-", "--odds-format", "malay", "--ou-columns", "over,under", "--quiet"}, file);
  EXPECT_EQ(result.status, 1);
  const std::vector<std::string> lines = Lines(result.out);
  // The header and three rows: the failed row is written too.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_NE(lines[1].find(",0.9,-0.95,"), std::string::npos) << "the cells are written as they were";
  // The error is the last column, so a line that ends with a comma has an empty one.
  EXPECT_TRUE(lines[1].ends_with(",")) << "no error: " << lines[1];
  EXPECT_TRUE(lines[2].ends_with(",column 'home': '1.5' is not a Malay price from -1 to 1 (not 0)")) << lines[2];
  EXPECT_TRUE(lines[3].ends_with(",")) << "the row after it converts: " << lines[3];
}

// The second file is the first one converted: +100 is 2, -125 is 1.8, 110 is 2.1 and +120 is 2.2.
// The handicap lines and goals are the same in both, as they are not prices.
TEST(OddsFormatCli, BacktestReadsItsOddsAndMarketsInTheFormat) {
  const std::string decimal =
      "home,draw,away,home_goals,away_goals,ah_line,ah_home,ah_away,over,under\n"
      "2,4,4,1,0,-0.25,1.9,1.95,1.8,2.0\n"
      "1.8,3.5,4,1,1,-0.5,2.1,1.75,1.9,1.9\n"
      "2.5,3.2,2.8,0,2,0,1.95,1.9,2.2,1.65\n";
  const std::string american =
      "home,draw,away,home_goals,away_goals,ah_line,ah_home,ah_away,over,under\n"
      "+100,+300,+300,1,0,-0.25,-111.11111111111111111,-105.26315789473684211,-125,100\n"
      "-125,+250,+300,1,1,-0.5,110,-133.33333333333333333,-111.11111111111111111,-111.11111111111111111\n"
      "150,220,180,0,2,0,-105.26315789473684211,-111.11111111111111111,+120,-153.84615384615384615\n";
  const std::vector<std::string> args = {"backtest", "-",          "--format",   "json",
                                         "--ah-columns", "ah_line,ah_home,ah_away", "--ou-columns", "over,under"};
  const CliResult expected = RunCli(args, decimal);
  const CliResult written = RunCli(Joined(args, {"--odds-format", "american"}), american);
  ASSERT_EQ(expected.status, 0) << expected.err;
  ASSERT_EQ(written.status, 0) << written.err;
  // 1.9 as American is -111.11...: twenty digits give 1.9 again once the
  // price is read into a double, so the figures are the same to the bit.
  EXPECT_EQ(nlohmann::json::parse(written.out), nlohmann::json::parse(expected.out));
  // Equal figures would prove little if both runs had skipped their rows, so the number of matches
  // is checked as well.
  EXPECT_EQ(nlohmann::json::parse(written.out)["all"]["matches"], 3);
}

// Indonesian 1, 3 and 3 are 2, 4 and 4 in decimal. The second row's draw price of 0.5 falls in the
// format's gap; the row is left out of the count and named on stderr, and status 1 tells that the
// file was not read in full.
TEST(OddsFormatCli, BacktestSkipsARowThatIsNoPriceOfTheFormat) {
  const std::string file =
      "home,draw,away,home_goals,away_goals\n"
      "1,3,3,1,0\n"
      "1,0.5,3,1,0\n";
  const CliResult result = RunCli({"backtest", "-", "--odds-format", "indonesian", "--format", "json"}, file);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(nlohmann::json::parse(result.out)["all"]["matches"], 1);
  EXPECT_NE(result.err.find("column 'draw': '0.5' is not an Indonesian price of -1 or less or 1 or more"),
            std::string::npos)
      << result.err;
}

// The text output's prices in another format: every price of the report's
// rows and of the markets is its decimal price converted, and every other
// word (the rates, the lines, the probabilities) stays as it was.
TEST(OddsFormatCli, PriceFormatWritesEveryPriceOfTheTextOutputInTheFormat) {
  const std::vector<std::string> args = {"--markets", "match,totals", "--total-lines", "2.5", "1.22", "5.35", "12.29"};
  const std::vector<std::string> decimal = Lines(RunCli(args).out);
  // The three formats differ in shape: Malay has negative prices, American has signs and whole
  // numbers, and fractional has a slash.
  for (OddsFormat format : {OddsFormat::Malay, OddsFormat::American, OddsFormat::Fractional}) {
    const std::string word(OddsFormatWord(format));
    SCOPED_TRACE(word);
    const CliResult result = RunCli(Joined({"--price-format", word}, args));
    ASSERT_EQ(result.status, 0) << result.err;
    const std::vector<std::string> shown = Lines(result.out);
    // The two outputs are walked side by side, so they must have the same number of lines.
    ASSERT_EQ(shown.size(), decimal.size());
    int prices = 0;
    for (std::size_t i = 0; i < shown.size(); ++i) {
      std::istringstream was(decimal[i]), now(shown[i]);
      std::vector<std::string> before, after;
      // Splitting at white space ignores the padding, which may differ when a converted price is
      // longer or shorter than the decimal one.
      for (std::string word; was >> word;) before.push_back(word);
      for (std::string word; now >> word;) after.push_back(word);
      ASSERT_EQ(before.size(), after.size()) << shown[i];
      // The columns that hold prices: the report's home and away, the
      // markets' price after the probability, both sides of a line.
      const bool reportRow = before.size() == 4 && std::isdigit(static_cast<unsigned char>(before[0][0]));
      // A side's row holds its name, a probability and a price; the probability, which starts with
      // "0.", tells it from other rows of three words.
      const bool sideRow = before.size() == 3 && before[1].starts_with("0.");
      const bool lineRow = before.size() == 3 && before[0] == "2.5";
      for (std::size_t w = 0; w < before.size(); ++w) {
        // A line's row starts with its label, which must stay 2.5, so its prices are the words
        // after the first.
        const bool price = (reportRow && (w == 1 || w == 3)) || (sideRow && w == 2) || (lineRow && w > 0);
        prices += price;
        // The expected word is converted from the decimal text as printed, not from the full price
        // behind it.
        EXPECT_EQ(after[w], price ? ShownPriceText(before[w], format) : before[w]) << shown[i];
      }
    }
    // Without this count, rows that stopped matching the patterns above would be taken for plain
    // words and leave the prices unchecked. Here 12 + 3 + 2 makes 17.
    EXPECT_EQ(prices, 6 * 2 + 3 + 2) << "the report's six rows, three 1X2 sides and one totals line";
  }
}

// A total water of 2 scales some of the report's prices to 1 or less: in
// another format those are marked, never left in decimal beside converted
// ones (Hong Kong 0.92 would read as the decimal 1.92).
TEST(OddsFormatCli, APriceTheFormatCannotWriteIsMarked) {
  const std::vector<std::string> args = {"-w", "2.0", "--detail", "2.9", "3.4", "2.38"};
  const std::vector<std::string> decimal = Lines(RunCli(args).out);
  const CliResult result = RunCli(Joined({"--price-format", "hongkong"}, args));
  ASSERT_EQ(result.status, 0) << result.err;
  const std::vector<std::string> shown = Lines(result.out);
  ASSERT_EQ(shown.size(), decimal.size());
  int marked = 0;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    std::istringstream was(decimal[i]), now(shown[i]);
    std::vector<std::string> before, after;
    for (std::string word; was >> word;) before.push_back(word);
    for (std::string word; now >> word;) after.push_back(word);
    ASSERT_EQ(before.size(), after.size()) << shown[i];
    const bool reportRow = before.size() == 4 && std::isdigit(static_cast<unsigned char>(before[0][0]));
    if (!reportRow) continue;
    // Words 1 and 3 are the home and away prices of a report row; the words between and before
    // them are not prices.
    for (std::size_t w : {1u, 3u}) {
      const bool price = std::stod(before[w]) > 1;
      // Adds 1 for a price that cannot be written. The total is checked after the loop, since a
      // run whose prices were all above 1 would not test the mark.
      marked += !price;
      EXPECT_EQ(after[w], price ? ShownPriceText(before[w], OddsFormat::HongKong) : "n/a") << shown[i];
    }
  }
  EXPECT_GT(marked, 0);
}

TEST(OddsCommand, PrintsThePriceInEveryFormatAndItsProbability) {
  // 1.8 and 3.5 by hand: HK d-1; Malay d-1 (up to 2) or -1/(d-1); Indonesian
  // -1/(d-1) (below 2) or d-1; American -100/(d-1) or +100(d-1); 1/d.
  const std::string eighteen =
      "decimal      1.8\nhongkong     0.8\nmalay        0.8\nindonesian   -1.25\namerican     -125\n"
      "fractional   4/5\nprobability  0.555556\n";
  const std::string threeHalf =
      "decimal      3.5\nhongkong     2.5\nmalay        -0.4\nindonesian   2.5\namerican     +250\n"
      "fractional   5/2\nprobability  0.285714\n";
  // The whole output is compared, spacing included, and the same price is reached from several
  // formats, with the option before or after it. In the -123456789 case decimal is shown as 1
  // while the fraction stays exact, so the other formats are not worked out from the rounded text.
  // 1e4000 is far beyond the range of a double, about 1.8e308, and must still be converted.
  const struct {
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      {{"odds", "1.8"}, eighteen},
      {{"odds", "--odds-format", "american", "-125"}, eighteen},
      {{"odds", "-125", "--odds-format", "american"}, eighteen},
      {{"odds", "--odds-format", "fractional", "4/5"}, eighteen},
      {{"odds", "--odds-format", "malay", "-0.4"}, threeHalf},
      {{"odds", "--odds-format", "hongkong", "2.5"}, threeHalf},
      // 21/11: the fraction is the exact 10/11, not one of 1.90909...
      {{"odds", "--odds-format", "american", "-110"},
       "decimal      1.90909\nhongkong     0.909091\nmalay        0.909091\nindonesian   -1.1\n"
       "american     -110\nfractional   10/11\nprobability  0.52381\n"},
      // Six significant digits however large or small: in exponent form
      // past 10^21 or below 0.000001, not thousands of digits.
      {{"odds", "--odds-format", "american", "--", "-123456789"},
       "decimal      1\nhongkong     8.1e-07\nmalay        8.1e-07\nindonesian   -1234570\n"
       "american     -123457000\nfractional   100/123456789\nprobability  0.999999\n"},
      {{"odds", "1e4000"},
       "decimal      1e+4000\nhongkong     1e+4000\nmalay        -1e-4000\nindonesian   1e+4000\n"
       "american     +1e+4002\nfractional   1e+4000/1\nprobability  1e-4000\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const CliResult result = RunCli(c.args);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, c.out);
  }
}

// The bounds are strict where a price would pay nothing: decimal 1 is refused. American -99 fails
// just inside the gap that ends at -100. The odds command does not take --price-format.
TEST(OddsCommand, RefusesWhatIsNoPriceOfTheFormat) {
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"odds", "1"}, "'1' is not a decimal price above 1"},
      {{"odds", "x"}, "'x' is not a decimal price such as 1.95"},
      {{"odds", "--odds-format", "malay", "1.5"}, "'1.5' is not a Malay price from -1 to 1 (not 0)"},
      {{"odds", "--odds-format", "american", "-99"}, "'-99' is not an American price of -100 or less or 100 or more"},
      {{"odds", "--odds-format", "fractional", "1/0"}, "'1/0' is not a fractional price: its denominator is 0"},
      {{"odds", "--odds-format", "us", "1.8"},
       "--odds-format must be decimal, hongkong, malay, indonesian, american or fractional, not 'us'"},
      {{"odds"}, "value is required"},
      {{"odds", "1.8", "--price-format", "malay"}, "The following arguments were not expected: malay --price-format"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const CliResult result = RunCli(c.args);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    // No newline is searched for here, so the messages need only match the start of the error's
    // text.
    EXPECT_NE(result.err.find("rara-cli: error: " + std::string(c.message)), std::string::npos) << result.err;
  }
}

}  // namespace
