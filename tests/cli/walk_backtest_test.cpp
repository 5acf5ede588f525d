/*
 * Runs the walk-forward backtest of the ratings model through the command line on a made-up league
 * and checks what it prints. LeagueCsv builds the results as text, RunCli feeds them in as
 * standard input, and the tests read back the exit status, the figures and the messages. Status 1
 * goes with figures that left some rows out, status 2 with a refused command. Most figures are
 * checked against each other, between methods, formats or runs, rather than against stored values.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "frontend/common/csv_reader.h"
#include "tests/cli/cli_process.h"

namespace {

// Two seasons of a league of six sides, a double round robin a season, one
// round a week, with goals that follow the sides' order (A strongest) and a
// little variety from the round; the odds carry a margin. After the first
// season F goes down and "New" comes up.
std::string LeagueCsv(const std::string& extraRows = "") {
  std::string csv = "league,date,home_team,away_team,home_goals,away_goals,home,draw,away\n";
  for (int season = 0; season < 2; ++season) {
    std::vector<std::string> sides = {"A", "B", "C", "D", "E", season == 0 ? "F" : "New"};
    std::vector<int> order = {0, 1, 2, 3, 4, 5};
    for (int round = 0; round < 10; ++round) {
      const int day = 1 + round * 7;
      for (int k = 0; k < 3; ++k) {
        // Pairs the sides from the outside in: round 0 of the first season is A-F, B-E and C-D.
        // Five rounds bring every pair together once and the order back to its start, so swapping
        // the sides from round 5 on makes the return matches.
        int home = order[k], away = order[5 - k];
        if (round >= 5) std::swap(home, away);
        // The remainders keep home goals within 0 to 3 and away goals within 0 to 2. For A at home
        // to F in round 0 they are 5 % 4 = 1 and 0 % 3 = 0, a 1-0 win.
        const int homeGoals = (5 - home + round + k) % 4, awayGoals = (5 - away + 2 * round) % 3;
        // Day 1 is 2 August, and higher days run on into the next months: round 5 has day 36,
        // which gives month 9 and day 6. No round lands on 31 September, and the last one is on 3
        // October.
        csv += fmt::format("X1,{}-{:02}-{:02},{},{},{},{},2.2,3.4,3.3\n", 2020 + season, 8 + day / 31, 1 + day % 31,
                           sides[home], sides[away], homeGoals, awayGoals);
      }
      // The first side stays in place and the last moves up to second, so 0 1 2 3 4 5 becomes 0 5
      // 1 2 3 4.
      std::rotate(order.begin() + 1, order.end() - 1, order.end());
    }
  }
  return csv + extraRows;
}

// Parsing throws when the output is not JSON, so the callers that assert the status first get to
// show the error text of a failed run.
nlohmann::json Json(const CliResult& result) { return nlohmann::json::parse(result.out); }

TEST(WalkBacktest, EveryMatchIsCountedOnceAndTheMarketScoresTheSameMatches) {
  const CliResult result = RunCli({"backtest", "-", "--model", "ratings", "--format", "json"}, LeagueCsv());
  // The first weeks of the first season have nothing to fit yet.
  ASSERT_EQ(result.status, 1) << result.err;
  const nlohmann::json json = Json(result);
  EXPECT_EQ(json["model"], "ratings");
  const nlohmann::json& every = json["ratings"]["all"];
  // Two seasons of ten rounds with three matches each; the rows skipped for want of a fit are
  // included.
  EXPECT_EQ(every["rows"], 60);
  EXPECT_GT(every["matches"].get<int>(), 30);
  for (const char* method : {"ratings", "market"}) {
    SCOPED_TRACE(method);
    const int all = json[method]["all"]["matches"], settled = json["settled"][method]["all"]["matches"],
              newcomers = json["newcomers"][method]["all"]["matches"];
    EXPECT_EQ(all, every["matches"].get<int>());
    // The two sets split the matches with none lost or shared, for the market's scores as well as
    // for the ratings'.
    EXPECT_EQ(settled + newcomers, all);
    // New's first five matches come from the prior.
    EXPECT_EQ(newcomers, 5);
    EXPECT_EQ(json[method]["all"]["markets"]["matches"], all);
  }
  // Margin-free odds 2.2 / 3.4 / 3.3 say the same of every match; the
  // ratings do not.
  EXPECT_NE(json["ratings"]["all"]["markets"]["match"]["rps"], json["market"]["all"]["markets"]["match"]["rps"]);
  EXPECT_NE(result.err.find("too few earlier results in its group to fit"), std::string::npos) << result.err;
}

TEST(WalkBacktest, TextCsvAndJsonShowTheSameFigures) {
  const std::vector<std::string> args = {"backtest", "-", "--model", "ratings", "--xi", "0.004", "-q"};
  // Each format is a fresh run on the same input, so the comparison also needs the fit to give the
  // same result every time.
  auto with = [&](const char* format) {
    std::vector<std::string> all = args;
    all.insert(all.end(), {"--format", format});
    return RunCli(all, LeagueCsv()).out;
  };
  const nlohmann::json json = nlohmann::json::parse(with("json"));
  EXPECT_EQ(json["xi"], 0.004);
  const double rps = json["settled"]["ratings"]["all"]["markets"]["match"]["rps"];
  std::istringstream csv(with("csv"));
  std::string line;
  std::getline(csv, line);
  // The set has a column name of its own, apart from the count of matches.
  EXPECT_EQ(line.rfind("set,method,rows,skipped,matches,", 0), 0u) << line;
  const std::vector<std::string> header = [&] {
    std::vector<std::string> cells;
    std::stringstream split(line);
    for (std::string cell; std::getline(split, cell, ',');) cells.push_back(cell);
    return cells;
  }();
  // A missing column gives the index one past the last header cell, which makes cells.at throw on
  // a row as long as the header instead of comparing a wrong figure.
  const auto rpsColumn = std::find(header.begin(), header.end(), "markets.match.rps") - header.begin();
  bool found = false;
  while (std::getline(csv, line)) {
    if (line.rfind("settled,ratings,", 0) != 0) continue;
    std::vector<std::string> cells;
    std::stringstream split(line);
    for (std::string cell; std::getline(split, cell, ',');) cells.push_back(cell);
    // Compared exactly, so the CSV has to print enough digits to read back as the same double as
    // the JSON.
    EXPECT_EQ(std::stod(cells.at(rpsColumn)), rps);
    found = true;
  }
  // Without this, a CSV that has no such row would pass with nothing compared.
  EXPECT_TRUE(found);
  const std::string text = with("text");
  EXPECT_NE(text.find("ratings, matches of sides past their first weeks\n"), std::string::npos) << text;
  EXPECT_NE(text.find(fmt::format("{:.4f}", rps)), std::string::npos) << text;
}

// Each row it cannot read is skipped with its reason and changes nothing
// else: the figures are those of the league without it.
TEST(WalkBacktest, RowsItCannotReadAreSkippedAndNamed) {
  const struct {
    const char* row;
    const char* reason;
  } rows[] = {
      {"X1,2021-02-30,A,B,1,0,2.2,3.4,3.3\n", "column 'date': '2021-02-30' is not a date (YYYY-MM-DD)"},
      {"X1,20/10/2021,A,B,1,0,2.2,3.4,3.3\n", "column 'date': '20/10/2021' is not a date (YYYY-MM-DD)"},
      {"X1,2021-10-20,C,C,1,0,2.2,3.4,3.3\n", "column 'away_team': 'C' plays itself"},
      {"X1,2021-10-21,A,B,-1,0,2.2,3.4,3.3\n", "column 'home_goals': '-1' is not a number of goals"},
      {"X1,2021-10-22,A,,1,0,2.2,3.4,3.3\n", "column 'away_team' is empty"},
  };
  const std::vector<std::string> args = {"backtest", "-", "--model", "ratings", "--format", "json"};
  nlohmann::json expected = Json(RunCli(args, LeagueCsv()));
  for (const auto& row : rows) {
    SCOPED_TRACE(row.reason);
    // The row is appended after the whole league, so the league's own rows are the same in both
    // runs.
    const CliResult result = RunCli(args, LeagueCsv(row.row));
    ASSERT_EQ(result.status, 1) << result.err;
    EXPECT_NE(result.err.find(fmt::format("         1  {}\n", row.reason)), std::string::npos) << result.err;
    nlohmann::json figures = Json(result);
    nlohmann::json& all = figures["ratings"]["all"];
    // Checked before the counts are overwritten below, because `all` refers into `figures`.
    EXPECT_EQ(all["rows"].get<int>(), expected["ratings"]["all"]["rows"].get<int>() + 1);
    EXPECT_EQ(all["skipped"].get<int>(), expected["ratings"]["all"]["skipped"].get<int>() + 1);
    for (const char* method : {"ratings", "market"}) {
      // Levels out just the two counts that should differ, so that the comparison below can cover
      // the whole document. The settled and newcomers sets are left as they are: an unreadable row
      // must not show up in their counts either.
      for (const char* count : {"rows", "skipped"}) figures[method]["all"][count] = expected[method]["all"][count];
    }
    EXPECT_EQ(figures, expected);
  }
}

TEST(WalkBacktest, WrongUsageIsRefusedWithAMessage) {
  const struct {
    std::vector<std::string> args;
    std::string input;
    const char* message;
  } rows[] = {
      {{"backtest", "-", "--xi", "0.002"}, LeagueCsv(), "rara-cli: error: --xi needs --model ratings\n"},
      {{"backtest", "-", "--model", "dixon-coles", "--xi", "0.002"}, LeagueCsv(),
       "rara-cli: error: --xi needs --model ratings\n"},
      {{"backtest", "-", "--model", "ratings", "--xi", "-1"}, LeagueCsv(),
       "rara-cli: error: --xi must be a number of 0 or more, not '-1'\n"},
      {{"backtest", "-", "--model", "ratings", "--rho", "-0.1"}, LeagueCsv(),
       "rara-cli: error: --rho is for the market model; --model ratings fits its own\n"},
      {{"backtest", "-", "--model", "ratings", "--fit-with", "ou", "--ou-columns", "home,away"}, LeagueCsv(),
       "rara-cli: error: --fit-with is for the market model; --model ratings fits its own\n"},
      {{"backtest", "-", "--model", "ratings", "--report", "r.html"}, LeagueCsv(),
       "rara-cli: error: --report is not for --model ratings\n"},
      {{"backtest", "-", "--model", "ratings"}, "home,draw,away,home_goals,away_goals\n2,3,4,1,0\n",
       "rara-cli: error: standard input: no column 'date' (the columns are: home, draw, away, home_goals, "
       "away_goals)\n"},
      {{"backtest", "-", "--model", "ratings"}, "", "rara-cli: error: standard input: no header line\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.message);
    const CliResult result = RunCli(row.args, row.input);
    EXPECT_EQ(result.status, 2);
    // Cuts off the closing hint, and what is left must match in full. If there is no hint, find
    // gives npos and substr keeps the whole text.
    EXPECT_EQ(result.err.substr(0, result.err.find("rara-cli: see")), row.message);
    // A refused command must not leave partial figures on standard output.
    EXPECT_EQ(result.out, "");
  }
}

TEST(WalkBacktest, OnlyTheBacktestTakesTheRatingsModel) {
  // Three odds without the backtest command make a plain conversion, where the same option value
  // is refused.
  const CliResult result = RunCli({"2.1", "3.3", "3.6", "--model", "ratings"});
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.err.find("--model must be poisson or dixon-coles, not 'ratings'"), std::string::npos) << result.err;
}

}  // namespace
