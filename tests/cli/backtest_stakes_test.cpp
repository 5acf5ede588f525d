#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "tests/cli/cli_process.h"
#include "tests/cli/test_files.h"

namespace {

// Dated matches in two leagues, the dates out of order and two matches on
// one date; the fourth row's date is no date.
const std::string Fixture =
    "date,league,home,draw,away,home_goals,away_goals,ah_line,ah_home,ah_away,over,under\n"
    "2020-01-07,D1,2.5,3.2,2.9,0,2,-0.25,2.4,1.55,2.2,1.65\n"
    "2020-01-04,E0,2,3.5,4,1,0,-0.25,1.9,1.95,1.8,2.0\n"
    "2020-01-04,D1,2.2,3.4,3.3,1,1,-0.5,2.1,1.75,1.9,1.9\n"
    "2020-02-30,E0,2,3.5,4,1,0,-0.25,1.9,1.95,1.8,2.0\n"
    "2020-01-05,E0,1.8,3.6,4.5,2,2,-0.5,1.9,1.9,1.9,1.9\n";

std::vector<std::string> Args(std::vector<std::string> more) {
  std::vector<std::string> args = {"backtest", "-", "--ah-columns", "ah_line,ah_home,ah_away", "--ou-columns",
                                   "over,under", "--edge", "0"};
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// The cells of a CSV line or of a line of the text table.
std::vector<std::string> Cells(const std::string& line, char separator) {
  std::vector<std::string> cells;
  std::string cell;
  for (char c : line + separator) {
    if (c != separator) {
      cell += c;
    } else if (!cell.empty() || separator == ',') {
      cells.push_back(cell);
      cell.clear();
    }
  }
  return cells;
}

// The figures' output of every option set without --stake kelly is what it
// was before stakes could be chosen: --stake flat is that same output, to
// the byte, and no bankroll shows.
TEST(BacktestStakes, FlatIsTheDefaultToTheByte) {
  for (const char* format : {"json", "csv", "text"}) {
    SCOPED_TRACE(format);
    const CliResult unset = RunCli(Args({"--format", format, "--by", "league"}), Fixture);
    const CliResult flat = RunCli(Args({"--format", format, "--by", "league", "--stake", "flat"}), Fixture);
    ASSERT_EQ(unset.status, 0) << unset.err;
    EXPECT_EQ(flat.status, 0);
    EXPECT_EQ(flat.out, unset.out);
    EXPECT_EQ(flat.err, unset.err);
    EXPECT_EQ(unset.out.find("bankroll"), std::string::npos);
  }
}

TEST(BacktestStakes, KellyFiguresAgreeInEveryFormat) {
  const std::vector<std::string> kelly = {"--stake", "kelly", "--by", "league", "--kelly-fraction", "0.5"};
  const CliResult json = RunCli(Args(With(kelly, {"--format", "json"})), Fixture);
  const CliResult csv = RunCli(Args(With(kelly, {"--format", "csv"})), Fixture);
  const CliResult text = RunCli(Args(kelly), Fixture);
  // The row of no date is skipped, and says why.
  ASSERT_EQ(json.status, 1) << json.err;
  EXPECT_NE(json.err.find("column 'date': '2020-02-30' is not a date (YYYY-MM-DD)"), std::string::npos) << json.err;
  const nlohmann::json figures = nlohmann::json::parse(json.out);
  const nlohmann::json& all = figures["all"]["bankroll"];
  // Every bet of a fixture priced at an edge of 0 has a stake; the groups'
  // bets make up all of them.
  const long long bets = figures["all"]["ah"]["bets"].get<long long>() + figures["all"]["ou"]["bets"].get<long long>();
  EXPECT_GT(bets, 0);
  EXPECT_EQ(all["bets"], bets);
  EXPECT_EQ(figures["groups"][0]["bankroll"]["bets"].get<long long>() +
                figures["groups"][1]["bankroll"]["bets"].get<long long>(),
            bets);
  EXPECT_NE(all["final"].get<double>(), 100);

  const std::vector<std::string> csvLines = Lines(csv.out), textLines = Lines(text.out);
  ASSERT_EQ(csvLines.size(), 4u);  // header, D1, E0, all
  const std::vector<std::string> header = Cells(csvLines[0], ','), row = Cells(csvLines[3], ',');
  ASSERT_EQ(header.size(), row.size());
  const std::vector<std::string> names = {"bankroll.final", "bankroll.max_drawdown", "bankroll.bets"};
  EXPECT_TRUE(std::equal(names.begin(), names.end(), header.end() - 3)) << csvLines[0];
  // The CSV's numbers are the JSON's to the last bit; the text's, rounded.
  EXPECT_EQ(row[row.size() - 3], nlohmann::json(all["final"]).dump());
  EXPECT_EQ(row[row.size() - 2], nlohmann::json(all["max_drawdown"]).dump());
  EXPECT_EQ(row[row.size() - 1], all["bets"].dump());
  const auto textRow = [&](const std::string& name) {
    for (const std::string& line : textLines) {
      if (line.starts_with(name + " ")) return Cells(line, ' ');
    }
    return std::vector<std::string>();
  };
  // Too wide for a line per group, the table is turned: the last column is all.
  EXPECT_EQ(textRow("bankroll.final").back(), fmt::format("{:.4f}", all["final"].get<double>()));
  EXPECT_EQ(textRow("bankroll.max_drawdown").back(), fmt::format("{:.4f}", all["max_drawdown"].get<double>()));
  EXPECT_EQ(textRow("bankroll.bets").back(), all["bets"].dump());
}

// Rows are added in input order and the bankroll walks them by date, so
// neither the order of the rows nor the number of workers moves a figure.
TEST(BacktestStakes, TheBankrollFollowsTheDatesNotTheRowsOrWorkers) {
  const std::string header = Fixture.substr(0, Fixture.find('\n') + 1);
  std::vector<std::string> rows = Lines(Fixture.substr(header.size()));
  std::string reversed = header;
  for (auto row = rows.rbegin(); row != rows.rend(); ++row) reversed += *row + "\n";
  const std::vector<std::string> kelly = {"--stake", "kelly", "--format", "json"};
  const CliResult given = RunCli(Args(With(kelly, {"-j", "1"})), Fixture);
  const CliResult turned = RunCli(Args(With(kelly, {"-j", "2"})), reversed);
  ASSERT_EQ(given.status, 1) << given.err;
  EXPECT_EQ(nlohmann::json::parse(turned.out)["all"]["bankroll"], nlohmann::json::parse(given.out)["all"]["bankroll"]);
}

// Every stake is a share of the bankroll, so a date's bets multiply it by
// a factor of their own; grouped by date, each group is one such factor
// from the start, and all of them make the bankroll of all bets.
TEST(BacktestStakes, TheDatesGrowthsMultiplyToTheWhole) {
  const CliResult result =
      RunCli(Args({"--stake", "kelly", "--kelly-fraction", "0.5", "--bankroll", "50", "--by", "date", "--format",
                   "json"}),
             Fixture);
  ASSERT_EQ(result.status, 1) << result.err;
  const nlohmann::json figures = nlohmann::json::parse(result.out);
  double growth = 1;
  int moved = 0;
  for (const auto& group : figures["groups"]) {
    const double final = group["bankroll"]["final"].get<double>();
    growth *= final / 50;
    if (final != 50) ++moved;
  }
  EXPECT_GE(moved, 2);
  EXPECT_NEAR(figures["all"]["bankroll"]["final"].get<double>(), 50 * growth, 1e-12);
}

// A handicap won at 1.7e308 takes the bankroll past the largest double: it
// is the word overflow in every format, stakes nothing after, and leaves no
// inf or nan in the report's charts.
TEST(BacktestStakes, ABankrollPastTheLargestDoubleIsAnOverflow) {
  const std::string input =
      "date,home,draw,away,home_goals,away_goals,ah_line,ah_home,ah_away\n"
      "2020-01-01,2,3.4,3.6,2,0,-0.5,1.7e308,1.9\n"
      "2020-01-02,2,3.4,3.6,3,0,-0.5,1.7e308,1.9\n";
  const std::vector<std::string> args = {"backtest", "-", "--ah-columns", "ah_line,ah_home,ah_away", "--stake",
                                         "kelly"};
  const CliResult json = RunCli(With(args, {"--format", "json"}), input);
  ASSERT_EQ(json.status, 0) << json.err;
  const nlohmann::json bankroll = nlohmann::json::parse(json.out)["all"]["bankroll"];
  EXPECT_EQ(bankroll["final"], "overflow");
  EXPECT_EQ(bankroll["max_drawdown"], 0.0);
  EXPECT_EQ(bankroll["bets"], 1);
  const CliResult csv = RunCli(With(args, {"--format", "csv"}), input);
  EXPECT_TRUE(Lines(csv.out).back().ends_with(",overflow,0,1")) << csv.out;

  const Folder folder("rara_backtest_stakes_overflow");
  ASSERT_EQ(RunCli(With(args, {"--report", folder / "report.html"}), input).status, 0);
  const std::string html = ReadFile(folder / "report.html");
  for (std::size_t at = 0; (at = html.find("<svg ", at)) != std::string::npos; ++at) {
    const std::string svg = html.substr(at, html.find("</svg>", at) - at);
    EXPECT_EQ(svg.find("inf"), std::string::npos) << svg;
    EXPECT_EQ(svg.find("nan"), std::string::npos) << svg;
  }
  EXPECT_NE(html.find("all bets (bankroll: overflow on day 0)"), std::string::npos);
}

// A handicap won at 1e300 leaves a bankroll of some 300 digits: the table
// writes it with an exponent, as the offers write an absurd stake, so that
// the line stays readable; the CSV keeps its exact value.
TEST(BacktestStakes, AHugeBankrollIsShownWithAnExponent) {
  const std::string input =
      "date,home,draw,away,home_goals,away_goals,ah_line,ah_home,ah_away\n"
      "2020-01-01,2,3.4,3.6,2,0,-0.5,1e300,1.9\n";
  const std::vector<std::string> args = {"backtest", "-", "--ah-columns", "ah_line,ah_home,ah_away", "--stake",
                                         "kelly"};
  const CliResult json = RunCli(With(args, {"--format", "json"}), input);
  ASSERT_EQ(json.status, 0) << json.err;
  const double final = nlohmann::json::parse(json.out)["all"]["bankroll"]["final"].get<double>();
  ASSERT_GT(final, 1e299);
  const CliResult text = RunCli(args, input);
  std::string shown;
  for (const std::string& line : Lines(text.out)) {
    if (line.starts_with("bankroll.final ") || line.starts_with("all ")) shown += line + "\n";
  }
  EXPECT_NE(shown.find(fmt::format(" {:.4g}", final)), std::string::npos) << text.out;
  for (const std::string& line : Lines(text.out)) EXPECT_LT(line.size(), 400u) << line;
  const CliResult csv = RunCli(With(args, {"--format", "csv"}), input);
  EXPECT_NE(Lines(csv.out).back().find(fmt::format(",{},", final)), std::string::npos) << csv.out;
}

TEST(BacktestStakes, WrongStakesAreRefusedWithAMessage) {
  const struct {
    std::vector<std::string> args;
    const char* message;
  } rows[] = {
      {{"--stake", "kelley"}, "--stake must be flat or kelly, not 'kelley'"},
      {{"--kelly-fraction", "0.5"}, "--kelly-fraction needs --stake kelly"},
      {{"--stake", "flat", "--bankroll", "50"}, "--bankroll needs --stake kelly"},
      {{"--stake", "kelly", "--bankroll", "0"}, "--bankroll must be a number above 0, not '0'"},
      {{"--stake", "kelly", "--kelly-fraction", "0"},
       "--kelly-fraction must be a number above 0 and at most 1, not '0'"},
      {{"--stake", "kelly", "--kelly-fraction", "1.5"},
       "--kelly-fraction must be a number above 0 and at most 1, not '1.5'"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.message);
    const CliResult result = RunCli(Args(row.args), Fixture);
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find(row.message), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
  }
}

// Without dates no one can tell which bets were placed side by side.
TEST(BacktestStakes, KellyStakesWithoutADateColumnAreRefused) {
  std::string undated;
  for (const std::string& line : Lines(Fixture)) undated += line.substr(line.find(',') + 1) + "\n";
  const CliResult result = RunCli(Args({"--stake", "kelly"}), undated);
  EXPECT_EQ(result.status, 2);
  EXPECT_TRUE(result.err.starts_with("rara-cli: error: standard input: no column 'date', which Kelly stakes need"))
      << result.err;
  EXPECT_EQ(result.out, "");
}

TEST(BacktestStakes, TheReportDrawsTheBankroll) {
  const Folder folder("rara_backtest_stakes");
  const CliResult result = RunCli(Args({"--stake", "kelly", "--report", folder / "report.html"}), Fixture);
  ASSERT_EQ(result.status, 1) << result.err;
  const std::string html = ReadFile(folder / "report.html");
  std::size_t charts = 0;
  for (std::size_t at = 0; (at = html.find("<svg ", at)) != std::string::npos; ++at) {
    ++charts;
    const std::string svg = html.substr(at, html.find("</svg>", at) - at);
    EXPECT_EQ(svg.find("nan"), std::string::npos);
    EXPECT_EQ(svg.find("inf"), std::string::npos);
  }
  EXPECT_EQ(charts, 5u);  // the four of flat stakes, and the bankroll
  EXPECT_NE(html.find("days since the first date with a bet"), std::string::npos);
  EXPECT_NE(html.find("Kelly \u00D7 1 of a bankroll of 100 at the start"), std::string::npos);
}

}  // namespace
