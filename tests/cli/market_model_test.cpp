/*
 * Runs the command line tool on match odds and checks how it removes the margin, fits a model to
 * extra quotes and reports the fit. Each test passes arguments, and for a batch the CSV text, to
 * RunCli, then reads the status, stdout and stderr it returns. The statuses carry meaning
 * throughout: 2 for wrong usage, 1 for a run or batch row that failed, 0 for a completed run. JSON
 * output is parsed and its numbers are compared with the quotes or with bounds worked out here, so
 * the tests do not depend on layout.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "tests/cli/cli_process.h"

namespace {

// A refusal must come before any result is written, hence status 2 with an empty stdout. The
// messages quote the user's own text back, so a change of wording in the tool has to be matched in
// this table.
TEST(MarketModelOptions, WrongUsageExitsWithTwoAndNamesTheProblem) {
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"--margin", "ratio", "1", "2", "3"},
       "--margin must be proportional, additive, power, odds-ratio or shin, not 'ratio'"},
      {{"--model", "dc", "1", "2", "3"}, "--model must be poisson or dixon-coles, not 'dc'"},
      {{"--rho", "-0.1", "1", "2", "3"}, "--rho needs --model dixon-coles"},
      {{"--model", "dixon-coles", "--rho", "x", "1", "2", "3"}, "--rho must be a number, not 'x'"},
      {{"--ou", "2.5:1.9", "1", "2", "3"}, "--ou needs LINE:OVER:UNDER, such as 2.5:1.9:1.95, not '2.5:1.9'"},
      {{"--ou", "2.3:1.9:1.9", "1", "2", "3"},
       "--ou: '2.3' is not a whole, half or quarter line such as 2.5, -0.75 or -0.5/1"},
      {{"--ah", "-0.75:x:1.9", "1", "2", "3"}, "--ah: 'x' is not a valid floating point value"},
      {{"--ah", "-0.75", "1", "2", "3"}, "--ah needs LINE:HOME:AWAY, such as -0.75:1.95:1.9, not '-0.75'"},
      {{"--ou-columns", "o,u", "1", "2", "3"}, "--ou-columns needs --batch"},
      {{"--ah-columns", "l,h,a", "1", "2", "3"}, "--ah-columns needs --batch"},
      {{"--ou", "2.5:1.9:1.9", "--batch", "-"}, "--ou is for one match; --batch takes --ou-columns"},
      {{"--ou-columns", "o", "--batch", "-"}, "--ou-columns needs OVER,UNDER or LINE,OVER,UNDER, not 'o'"},
      {{"--ou-columns", "l,o,u", "--ou-line", "2.5", "--batch", "-"}, "--ou-line is for --ou-columns OVER,UNDER"},
      {{"--ou-columns", "o,u", "--ou-line", "2.4", "--batch", "-"},
       "--ou-line: '2.4' is not a whole, half or quarter line such as 2.5, -0.75 or -0.5/1"},
      {{"--ou-line", "2.5", "--batch", "-"}, "--ou-line needs --ou-columns"},
      {{"--ah-columns", "l,h", "--batch", "-"}, "--ah-columns needs three names LINE,HOME,AWAY, not 'l,h'"},
      // ρ beyond [-1, 1] makes a score's probability negative whatever the
      // expectations: usage, not a run that fails.
      {{"--model", "dixon-coles", "--rho", "2", "1", "2", "3"}, "--rho must be a number from -1 to 1, not '2'"},
      {{"--model", "dixon-coles", "--rho", "-1.01", "1", "2", "3"},
       "--rho must be a number from -1 to 1, not '-1.01'"},
      // The fit takes a total of at most 15; a higher line is refused here, not by the run.
      {{"--ou", "16:1.9:1.9", "1", "2", "3"}, "--ou: '16' is above 15, the highest goal line the model fits a quote to"},
      {{"--ou", "15.25:1.9:1.9", "1", "2", "3"},
       "--ou: '15.25' is above 15, the highest goal line the model fits a quote to"},
      {{"--ou-columns", "o,u", "--ou-line", "29.75", "--batch", "-"},
       "--ou-line: '29.75' is above 15, the highest goal line the model fits a quote to"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const CliResult result = RunCli(c.args);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    // The message is searched for, not compared with the whole of stderr, so other text may stand
    // around it. The prefix still ties it to the tool's error line.
    EXPECT_NE(result.err.find("rara-cli: error: " + std::string(c.message)), std::string::npos) << result.err;
  }
}

// One quote is given beside the three odds, a goals line of 2.5, so the fit has a total to meet
// and no handicap.
TEST(MarketModel, OneMatchFitsTheQuoteAndReportsTheModelInJson) {
  const CliResult result =
      RunCli({"--model", "dixon-coles", "--ou", "2.5:1.95:1.87", "--format", "json", "2.1", "3.4", "3.6"});
  ASSERT_EQ(result.status, 0) << result.err;
  const auto json = nlohmann::json::parse(result.out);
  const auto& model = json["model"];
  EXPECT_EQ(model["name"], "dixon-coles");
  EXPECT_EQ(model["margin"], "proportional");
  EXPECT_LT(model["rho"].get<double>(), 0);
  // A residual of nearly 0 says the fitted model gives the quoted over price back. The handicap
  // residual must be absent, not 0, since no --ah was passed and a 0 would read as a perfect fit.
  EXPECT_NEAR(model["residuals"]["total"]["over"].get<double>(), 0, 1e-9);
  EXPECT_FALSE(model["residuals"].contains("handicap"));
  EXPECT_EQ(json["report"].size(), 10u);
  // The reported expectations are the model's, rounded to two decimals.
  EXPECT_NEAR(json["expectations"]["home"].get<double>(), model["expectations"]["home"].get<double>(), 0.005);
}

// The key itself must be missing: contains would still be true for a model written as null.
TEST(MarketModel, WithoutModelOptionsTheOutputHasNoModel) {
  const auto json = nlohmann::json::parse(RunCli({"--format", "json", "2.1", "3.4", "3.6"}).out);
  EXPECT_FALSE(json.contains("model"));
}

// The three rows are a full quote, an empty quote and a quote with a bad price. An empty quote is
// no error: that row is still fitted, without a total. A bad one fails its own row.
TEST(MarketModel, BatchRowsFitTheirQuotesAndSkipEmptyOnes) {
  const std::string input =
      "home,draw,away,line,over,under\n"
      "2.1,3.4,3.6,2.5,1.95,1.87\n"
      "2.1,3.4,3.6,,,\n"
      "2.1,3.4,3.6,2.5,x,1.87\n";
  const CliResult result = RunCli({"--batch", "-", "--model", "dixon-coles", "--ou-columns", "line,over,under",
                                   "--format", "jsonl"},
                                  input);
  // One failed row is enough for status 1, though the batch still writes a line for each of the
  // three rows.
  EXPECT_EQ(result.status, 1);
  const std::vector<std::string> lines = Lines(result.out);
  // This must stop the test on a mismatch, because the lines are indexed next.
  ASSERT_EQ(lines.size(), 3u);
  const auto quoted = nlohmann::json::parse(lines[0]), empty = nlohmann::json::parse(lines[1]),
             bad = nlohmann::json::parse(lines[2]);
  EXPECT_TRUE(quoted["model"]["residuals"].contains("total"));
  EXPECT_EQ(empty["model"]["rho"].get<double>(), -0.09);  // no quote: the default ρ
  EXPECT_FALSE(empty["model"]["residuals"].contains("total"));
  EXPECT_EQ(bad["error"], "column 'over': 'x' is not a valid floating point value");
}

// A row the model can fit must also price, and a margin method that has no
// answer ends the run as any failed run does: the JSON of what was made, a
// message naming the method, status 1.
TEST(MarketModel, FittedRowsPriceAndRefusedOddsEndTheRunNamingTheMethod) {
  // Each case starts with --margin and a method, so args[2] is the home price used below. The shin
  // refusal has 3 / 3.5 = 0.857, a book below 1. In the additive refusal 1/1.01 + 1/26 + 1/101 is
  // about 1.0385; taking a third of the excess, 0.0128, from the away side's 0.0099 would leave it
  // negative.
  const struct {
    std::vector<std::string> args;
    const char* error;  // a part of the message; nullptr for a completed run
  } cases[] = {
      {{"--margin", "additive", "2.6", "2", "4.33"}, nullptr},  // a total of 0.99 goals
      {{"--margin", "odds-ratio", "1e308", "1e308", "1e308"}, nullptr},
      {{"--margin", "shin", "1.03", "17", "41"}, nullptr},
      {{"--margin", "shin", "3.5", "3.5", "3.5"}, "shin margin removal of the odds 3.5, 3.5, 3.5: the book is under-round"},
      {{"--margin", "additive", "1.01", "26", "101"},
       "additive margin removal of the odds 1.01, 26, 101: a probability would fall outside 0 to 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    std::vector<std::string> args = {"--format", "json"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CliResult result = RunCli(args);
    // Parsed before the status is looked at, because a refused run must write valid JSON too.
    const auto json = nlohmann::json::parse(result.out);
    // The echo is compared as text, so 1e308 has to come back as it was typed.
    EXPECT_EQ(json["input"]["home"], c.args[2]);
    if (!c.error) {
      EXPECT_EQ(result.status, 0) << result.err;
      EXPECT_TRUE(json["error"].is_null());
      EXPECT_EQ(json["report"].size(), 10u);
      for (const char* market : {"handicap", "total"}) {
        // An empty market would let the loop below pass without checking a line.
        EXPECT_FALSE(json[market].empty()) << market;
        // JSON has no infinity or NaN, so requiring a number shows that the extreme odds did not
        // overflow the prices.
        for (const auto& line : json[market]) EXPECT_TRUE(line["sum"].is_number()) << line;
      }
      // The checks below search for c.error, which is null here and must not reach find.
      continue;
    }
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(json["error"].get<std::string>().find(c.error), std::string::npos) << json["error"];
    EXPECT_NE(result.err.find(std::string("rara-cli: error: ") + c.error), std::string::npos) << result.err;
    EXPECT_TRUE(json["report"].empty());
  }
}

// The first row's book is 3 / 3.5 = 0.857 and shin refuses it; the second, an ordinary book, must
// still be priced, so the refusal does not end the batch.
TEST(MarketModel, ABatchRowTheMethodRefusesCarriesItsMessage) {
  const CliResult result = RunCli({"--batch", "-", "--margin", "shin", "--format", "jsonl"},
                                  "home,draw,away\n3.5,3.5,3.5\n2.1,3.4,3.6\n");
  EXPECT_EQ(result.status, 1);
  const std::vector<std::string> lines = Lines(result.out);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(nlohmann::json::parse(lines[0])["error"].get<std::string>().find("shin margin removal"),
            std::string::npos);
  EXPECT_TRUE(nlohmann::json::parse(lines[1])["error"].is_null());
}

// A parameter that ends at a bound of its range is named, and the values
// agree: an expectation at e^3 or e^-30 goals, a ρ at the end of the range
// that keeps every score's probability at or above 0.
TEST(MarketModel, NamesTheFittedParametersThatEndAtABound) {
  const struct {
    std::vector<std::string> args;
    std::vector<std::string> atBound;
  } cases[] = {
      {{"--model", "dixon-coles", "--ou", "2.5:1.95:1.87", "2.1", "3.4", "3.6"}, {}},
      {{"--model", "dixon-coles", "--ou", "2.5:1.05:12", "2.1", "3.4", "3.6"}, {"rho"}},
      {{"--margin", "proportional", "1000", "1000", "1.0001"}, {"away_expectation"}},
      {{"--margin", "power", "2.1", "3.4", "3.6"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    std::vector<std::string> args = {"--format", "json"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CliResult result = RunCli(args);
    ASSERT_EQ(result.status, 0) << result.err;
    const auto model = nlohmann::json::parse(result.out)["model"];
    // The whole list is compared, so a parameter wrongly reported at a bound fails just as a
    // missing one does. The empty lists cover fits that end inside their ranges.
    EXPECT_EQ(model["at_bound"].get<std::vector<std::string>>(), c.atBound);
    const double lambda = model["expectations"]["home"], mu = model["expectations"]["away"], rho = model["rho"];
    for (const std::string& name : c.atBound) {
      if (name == "rho") {
        // Dixon-Coles multiplies four low scores: 0-0 by 1 - λμρ, 0-1 by 1 + λρ, 1-0 by 1 + μρ and
        // 1-1 by 1 - ρ. Keeping each at or above 0 gives these limits. With λ = 1.5 and μ = 1, ρ
        // may run from -0.667 to 0.667.
        const double low = std::max(-1 / lambda, -1 / mu), high = std::min(1 / (lambda * mu), 1.0);
        // The distance to the nearer end is measured against the width of the range, since that
        // width changes with the expectations.
        EXPECT_LT(std::min(rho - low, high - rho), 1e-3 * (high - low));
      } else {
        const double value = name == "home_expectation" ? lambda : mu;
        // The bounds are on the logarithm of the expectation, so the tolerance applies there; near
        // e^-30 an absolute tolerance on the value itself would accept almost anything small.
        EXPECT_TRUE(std::abs(std::log(value) - 3) < 1e-12 || std::abs(std::log(value) + 30) < 1e-12) << value;
      }
    }
  }
}

// A column missing from the header is a mistake in the options, not in a row, so the status is 2
// where a bad cell would give 1.
TEST(MarketModel, BatchNamesAMissingQuoteColumn) {
  const CliResult result = RunCli({"--batch", "-", "--ah-columns", "ahl,ahh,aha"}, "home,draw,away\n2,3,4\n");
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.err.find("no column 'ahl'"), std::string::npos) << result.err;
}

}  // namespace
