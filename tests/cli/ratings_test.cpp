// rara-cli ratings end to end: the fit in each format, fixtures priced with
// the batch's market columns from the fitted grid, and every refusal as a
// message that names what is wrong.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/market/markets.h"
#include "frontend/batch/market_columns.h"
#include "tests/cli/cli_process.h"
#include "tests/cli/test_files.h"

namespace {

// A double round robin of six teams, a match a day from 2023-01-01, every
// low score among the results.
std::string Results() {
  // The order matters below: h and a index this list, and the two goal formulas turn those indexes
  // into scores, so reordering the names changes the fit that the tests read.
  const std::vector<std::string> teams = {"Ash", "Birch", "Cedar", "Elm", "Fir", "Oak"};
  std::string csv = "date,home_team,away_team,home_goals,away_goals\n";
  // Counts matches from 1. Months are cut to 28 days so that a date is valid in any month: match
  // 28 falls on 2023-01-28, match 29 on 2023-02-01, and match 60 on 2023-03-04 (59 / 28 = 2, 59 %
  // 28 = 3).
  int day = 1;
  for (int round = 0; round < 2; ++round) {
    for (int h = 0; h < 6; ++h) {
      for (int a = 0; a < 6; ++a) {
        if (h == a) continue;
        // Scores are fixed arithmetic, so each call gives the same text. Home goals are a
        // remainder from 0 to 4, halved in whole numbers for the last three teams; away goals run
        // from 0 to 3. The first row, h = 0 and a = 1, has 3 % 5 / 1 = 3 and 5 % 4 = 1:
        // "2023-01-01,Ash,Birch,3,1".
        csv += fmt::format("2023-{:02}-{:02},{},{},{},{}\n", 1 + (day - 1) / 28, 1 + (day - 1) % 28, teams[h],
                           teams[a], (h * 7 + a * 3 + round * 5) % 5 / (1 + h / 3), (a * 5 + h + round * 3) % 4);
        // Reached for real pairings alone, as the skip of a team against itself comes earlier;
        // such a pair uses up no date, and 2 rounds of 30 pairings give 60 days in a row of this
        // calendar.
        ++day;
      }
    }
  }
  return csv;
}

// Runs the fit without --by, so one group with an empty key is expected, and then walks its teams
// in the order written to check both the ranking and the scale of the ratings.
TEST(Ratings, JsonHoldsEveryGroupAndTeamStrongestFirst) {
  const CliResult result = RunCli({"ratings", "-", "--format", "json", "--xi", "0.002"}, Results());
  ASSERT_EQ(result.status, 0) << result.err;
  const nlohmann::json json = nlohmann::json::parse(result.out);
  EXPECT_EQ(json["model"], "dixon-coles");
  EXPECT_EQ(json["until"], "2023-03-05");  // the day after the 60th match
  EXPECT_EQ(json["xi"], 0.002);
  // Must stop the test on failure: indexing a const JSON array past its end is undefined
  // behaviour, not an exception.
  ASSERT_EQ(json["groups"].size(), 1u);
  const nlohmann::json& g = json["groups"][0];
  EXPECT_EQ(g["key"], nlohmann::json::object());
  EXPECT_EQ(g["matches"], 60);
  EXPECT_EQ(g["teams_count"], 6);
  EXPECT_EQ(g["converged"], true);
  for (const char* key : {"log_likelihood", "home_advantage", "rho", "prior"}) EXPECT_TRUE(g.contains(key)) << key;
  // Starts above any plausible strength so that the first team passes the order check.
  double attackSum = 0, previous = 1e9;
  for (const nlohmann::json& team : g["teams"]) {
    // Teams are ranked by attack plus defence, so a larger defence counts in a team's favour.
    // Equal strengths may follow each other.
    const double strength = team["attack"].get<double>() + team["defence"].get<double>();
    EXPECT_LE(strength, previous) << team["team"];
    previous = strength;
    attackSum += team["attack"].get<double>();
    // Five opponents, home and away, in two rounds: 5 * 2 * 2 = 20.
    EXPECT_EQ(team["matches"], 20);
  }
  // Attacks are centred on zero, which settles the constant that such a model otherwise leaves
  // free between attacks and defences. The tolerance allows for rounding in the sum.
  EXPECT_NEAR(attackSum, 0, 1e-12);
}

// The comparison is exact: under this model rho has to be zero itself, not a fitted value close to
// it.
TEST(Ratings, PoissonHasNoCorrection) {
  const CliResult result = RunCli({"ratings", "-", "--format", "json", "--model", "poisson"}, Results());
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(nlohmann::json::parse(result.out)["groups"][0]["rho"], 0.0);
}

// Takes the team order from the CSV and looks for the same rank and name pairs in the text, so the
// two formats are held to one ranking.
TEST(Ratings, TextAndCsvListTheSameTeams) {
  const CliResult text = RunCli({"ratings", "-"}, Results()), csv = RunCli({"ratings", "-", "--format", "csv"}, Results());
  ASSERT_EQ(text.status, 0) << text.err;
  ASSERT_EQ(csv.status, 0) << csv.err;
  const std::vector<std::string> lines = Lines(csv.out);
  // The header and six teams. With each group fitted, the header has no note column.
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0], "component,rank,team,attack,defence,matches,goals_for,goals_against,home_advantage,rho,"
                      "log_likelihood,converged");
  EXPECT_NE(text.out.find("All results: 60 matches, 6 teams"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("Unseen teams:"), std::string::npos);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    // Cuts the line after its third cell. The inner search starts at 2, past a one-character
    // component and its comma, and finds the comma after the rank; the outer one finds the comma
    // after the team. "1,1,Ash,..." becomes "1,1,Ash", from which the next step takes "Ash".
    const std::string team = lines[i].substr(0, lines[i].find(',', lines[i].find(',', 2) + 1));
    const std::string name = team.substr(team.rfind(',') + 1);
    EXPECT_NE(text.out.find(fmt::format("  {}  {}", i, name)), std::string::npos) << name;
  }
}

// Four teams whose home and away sides score 19 goals each: the Poisson
// fit's home advantage is 0 but for a rounding below it (-5.8e-18), and the
// prior is the mean of the weakest quarter, one side. The text says so as a
// reader would: no "-0.0000", no "1 sides".
TEST(Ratings, TextWritesNoNegativeZeroAndOneSide) {
  // In these rows the home goals and the away goals both add up to 17, and each pair meets once at
  // each ground, so nothing favours either side. Changing one score upsets the balance the test
  // rests on.
  const std::string results =
      "date,home_team,away_team,home_goals,away_goals\n"
      "2023-01-01,Ash,Birch,1,1\n2023-01-02,Ash,Cedar,2,3\n2023-01-03,Ash,Elm,0,0\n"
      "2023-01-04,Birch,Ash,3,2\n2023-01-05,Birch,Cedar,1,1\n2023-01-06,Birch,Elm,3,3\n"
      "2023-01-07,Cedar,Ash,3,1\n2023-01-08,Cedar,Birch,1,1\n2023-01-09,Cedar,Elm,3,0\n"
      "2023-01-10,Elm,Ash,0,1\n2023-01-11,Elm,Birch,0,2\n2023-01-12,Elm,Cedar,0,2\n";
  // With --xi 0 older matches weigh as much as recent ones; a decay by date would weight the goals
  // unevenly and move the home advantage off zero.
  const std::vector<std::string> args = {"ratings", "-", "--model", "poisson", "--xi", "0"};
  const CliResult json = RunCli(With(args, {"--format", "json"}), results);
  ASSERT_EQ(json.status, 0) << json.err;
  const nlohmann::json group = nlohmann::json::parse(json.out)["groups"][0];
  // Below 5e-5 a value shows as zero at four decimals, so once this holds the text check further
  // down is about the sign alone.
  ASSERT_LT(std::fabs(group["home_advantage"].get<double>()), 5e-5);
  // A quarter of four teams is one, the count that needs the singular in the text.
  EXPECT_EQ(group["prior"]["sides"], 1);
  const CliResult text = RunCli(args, results);
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_NE(text.out.find("Home advantage 0.0000, rho 0.0000\n"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("(the mean of the weakest quarter, 1 side)\n"), std::string::npos) << text.out;
}

// Each fixture's cells, then the expectations, the prior flag and the
// batch's market columns, priced on DixonColesGrid of the fit.
TEST(Ratings, PricesFixturesWithTheBatchsMarketColumns) {
  const Folder folder("ratings_fixtures");
  WriteFile(folder / "results.csv", Results());
  // One fixture of each kind: both teams known, a home side the fit has never seen, and a team
  // against itself. The note column shows that cells the program has no use for are carried
  // through.
  WriteFile(folder / "fixtures.csv", "home_team,away_team,note\nAsh,Oak,x\nNewcomer,Elm,y\nFir,Fir,z\n");
  // A separate run for rho, which the priced CSV does not hold but the grid below needs.
  const CliResult fit = RunCli({"ratings", folder / "results.csv", "--format", "json"});
  const CliResult result = RunCli({"ratings", folder / "results.csv", "--fixtures", folder / "fixtures.csv",
                                   "--markets", "match,totals", "--total-lines", "2.5"});
  ASSERT_EQ(result.status, 1) << result.err;
  EXPECT_EQ(result.err, "rara-cli: 1 of 3 fixtures not priced (see the error column)\n");
  // The same choice as the command line's --markets and --total-lines, built in process, so that
  // the expected header and prices come from the library's own functions. The two must be changed
  // together.
  MarketOptions asked;
  asked.selection.add(MarketKind::Match);
  asked.selection.add(MarketKind::Totals);
  asked.lines.totals = {2.5};
  const std::vector<std::string> lines = Lines(result.out);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "home_team,away_team,note,exp_home,exp_away,prior,prior_basis,error," +
                          fmt::format("{}", fmt::join(MarketColumnNames(asked), ",")));
  const double rho = nlohmann::json::parse(fit.out)["groups"][0]["rho"];
  // The third row has an error in place of prices and is checked whole at the end.
  for (int row : {1, 2}) {
    SCOPED_TRACE(lines[row]);
    std::vector<std::string> cells;
    // Splits on commas and keeps empty cells, which fixes the indexes used below. For the last
    // cell at is npos, so substr runs to the end of the line, and the break comes before npos + 1
    // could wrap to 0. Quoted cells are not handled; these rows have none.
    for (std::size_t start = 0, at;; start = at + 1) {
      at = lines[row].find(',', start);
      cells.push_back(lines[row].substr(start, at - start));
      if (at == std::string::npos) break;
    }
    // Three cells of the fixture, five from exp_home to error, then home, draw, away and the two
    // sides of the 2.5 line: 3 + 5 + 5 = 13, with prices from index 8.
    ASSERT_EQ(cells.size(), 13u);
    // The prices are compared as text to the last digit, so the expectations must be written with
    // enough digits to read back as the same doubles.
    const double home = std::stod(cells[3]), away = std::stod(cells[4]);
    const MarketPrices prices = PriceMarkets(DixonColesGrid(home, away, rho), asked.lines);
    EXPECT_EQ(cells[8], fmt::format("{}", *prices.home.price));
    EXPECT_EQ(cells[10], fmt::format("{}", *prices.away.price));
    EXPECT_EQ(cells[11], fmt::format("{}", *prices.totals[0].first));
  }
  EXPECT_EQ(lines[1].substr(0, 9), "Ash,Oak,x");
  EXPECT_NE(lines[1].find(",,,"), std::string::npos);  // no prior, no basis, no error
  EXPECT_NE(lines[2].find(",home,weakest_quarter,,"), std::string::npos);
  // A refused fixture keeps its place and its own cells, and its empty cells still add up to 13,
  // so the columns stay aligned.
  EXPECT_EQ(lines[3], "Fir,Fir,z,,,,,'Fir' plays itself,,,,,");
}

// A team missing from the results is priced from the prior and is no failure: the exit status is 0
// and the error is null.
TEST(Ratings, FixturesAsJsonLines) {
  const Folder folder("ratings_jsonl");
  WriteFile(folder / "results.csv", Results());
  WriteFile(folder / "fixtures.csv", "home_team,away_team\nAsh,Unknown\n");
  const CliResult result =
      RunCli({"ratings", folder / "results.csv", "--fixtures", folder / "fixtures.csv", "--format", "jsonl"});
  ASSERT_EQ(result.status, 0) << result.err;
  // Parsing the whole output as one value also proves that it is a single row, since a second line
  // would make the parser throw.
  const nlohmann::json row = nlohmann::json::parse(result.out);
  EXPECT_EQ(row["row"], 1);
  EXPECT_EQ(row["columns"]["away_team"], "Unknown");
  EXPECT_EQ(row["prior"], "away");
  EXPECT_EQ(row["prior_basis"], "weakest_quarter");
  EXPECT_GT(row["exp_home"].get<double>(), 0);
  EXPECT_TRUE(row["error"].is_null());
  // No --markets was given, so the key is left out altogether, not written empty.
  EXPECT_FALSE(row.contains("markets"));
}

// A component too small to fit is written in its place with its reason;
// the rest is fitted and written, and the run exits 1, not 2.
TEST(Ratings, FitsTheRestAndSaysWhatItLeftOut) {
  // Stray and Other meet none of the six teams, so their match forms a component of its own.
  const std::string input = Results() + "2023-03-10,Stray,Other,1,1\n";
  const CliResult text = RunCli({"ratings", "-"}, input);
  EXPECT_EQ(text.status, 1);
  EXPECT_EQ(text.err, "rara-cli: 1 of 2 groups not fitted; their sides are priced from the prior\n");
  EXPECT_NE(text.out.find("component 1: 60 matches, 6 teams"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("component 2: 1 matches, 2 teams, NOT fitted: 1 match cannot fit 2 teams: it takes at "
                          "least 5\nPriced from the prior: Stray, Other\n"),
            std::string::npos)
      << text.out;
  const CliResult csv = RunCli({"ratings", "-", "--format", "csv"}, input);
  const std::vector<std::string> lines = Lines(csv.out);
  // The header, six fitted teams and the two that were left out, which come last.
  ASSERT_EQ(lines.size(), 9u);
  // The note column is added at the end when a group is not fitted; the header of a complete fit
  // stops at converged.
  EXPECT_EQ(lines[0].substr(lines[0].rfind(',')), ",note");
  // Rank, ratings, goals and the fit's own figures are blank, while the match count stays at 1 and
  // converged reads false.
  EXPECT_EQ(lines[7], "2,,Stray,,,1,,,,,,false,not fitted: 1 match cannot fit 2 teams: it takes at least 5");
}

// Two kinds of refusal share the table. A fault in the data names the input and, where it can, the
// row and column; a fault in the options adds a second line that points to the help. Rows are
// counted from the first one after the header.
TEST(Ratings, RefusesBadInputWithAMessage) {
  const std::string header = "date,home_team,away_team,home_goals,away_goals\n";
  const struct {
    const char* name;
    std::vector<std::string> args;
    std::string input;
    std::string err;
  } rows[] = {
      {"a team playing itself", {"ratings", "-"}, header + "2023-01-01,A,B,1,0\n2023-01-02,B,B,1,0\n",
       "rara-cli: error: standard input: row 2, column 'away_team': 'B' plays itself\n"},
      {"no date", {"ratings", "-"}, header + "2023-02-30,A,B,1,0\n",
       "rara-cli: error: standard input: row 1, column 'date': '2023-02-30' is not a date (YYYY-MM-DD)\n"},
      {"negative goals", {"ratings", "-"}, header + "2023-01-01,A,B,1,-2\n",
       "rara-cli: error: standard input: row 1, column 'away_goals': '-2' is not a number of goals\n"},
      {"too small", {"ratings", "-"}, header + "2023-01-01,A,B,1,0\n",
       "rara-cli: error: standard input: 1 match cannot fit 2 teams: it takes at least 5\n"},
      {"nothing before --until", {"ratings", "-", "--until", "2022-01-01"}, Results(),
       "rara-cli: error: standard input: there are no results before 2022-01-01\n"},
      {"empty", {"ratings", "-"}, "", "rara-cli: error: standard input: the file is empty\n"},
      {"bad --until", {"ratings", "-", "--until", "2019-02-30"}, Results(),
       "rara-cli: error: --until must be a date YYYY-MM-DD, not '2019-02-30'\n"
       "rara-cli: see rara-cli ratings --help\n"},
      {"bad --xi", {"ratings", "-", "--xi", "-1"}, Results(),
       "rara-cli: error: --xi must be a number of 0 or more, not '-1'\nrara-cli: see rara-cli ratings --help\n"},
      {"two --by columns", {"ratings", "-", "--by", "a,b"}, Results(),
       "rara-cli: error: --by needs one column name, not 'a,b'\nrara-cli: see rara-cli ratings --help\n"},
      {"--markets alone", {"ratings", "-", "--markets", "all"}, Results(),
       "rara-cli: error: --markets needs --fixtures\nrara-cli: see rara-cli ratings --help\n"},
      {"jsonl without fixtures", {"ratings", "-", "--format", "jsonl"}, Results(),
       "rara-cli: error: --format must be text, json or csv, not 'jsonl'\nrara-cli: see rara-cli ratings --help\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const CliResult result = RunCli(row.args, row.input);
    EXPECT_EQ(result.status, 2);
    // A refusal comes before anything is written, so a reader of standard output never takes part
    // of a result for a whole one.
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, row.err);
  }
}

// A fixtures file that breaks inside is refused as a batch input is, with
// the message naming the row, and the fixtures before the fault written.
TEST(Ratings, RefusesABrokenFixturesFileAfterWritingTheRowsBeforeIt) {
  const Folder folder("ratings_broken_fixtures");
  WriteFile(folder / "results.csv", Results());
  const std::string header = "home_team,away_team,note\n", first = "Ash,Oak,x\n";
  const std::string name = folder / "fixtures.csv";
  // In both cases the fault is in row 2, after one good row. The long record holds 3 << 19 =
  // 1,572,864 characters in its last field, one and a half times the 1 MiB limit, and its quote is
  // closed, so length is the sole fault.
  const struct {
    const char* name;
    std::string fixtures;
    std::string err;
  } rows[] = {
      {"a quote never closed", header + first + "Birch,Elm,\"open\nFir,Oak,y\n",
       name + ": row 2 opens a quote that is never closed; its last field holds the rest of the input"},
      {"a record over 1 MiB", header + first + "Birch,Elm,\"" + std::string(std::size_t{3} << 19, 'y') + "\"\n",
       name + ": row 2 is longer than 1 MiB (a quote left open?); stopped there"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    WriteFile(name, row.fixtures);
    // A std::string and not a const char*, so that the comparison with "csv" below is by content
    // and not by address.
    for (const std::string format : {"csv", "jsonl"}) {
      SCOPED_TRACE(format);
      const CliResult result = RunCli({"ratings", folder / "results.csv", "--fixtures", name, "--format", format});
      EXPECT_EQ(result.status, 2);
      EXPECT_EQ(result.err, "rara-cli: error: " + row.err + "\n");
      EXPECT_NE(result.out.find(format == "csv" ? "\nAsh,Oak,x," : "\"row\":1,"), std::string::npos) << result.out;
    }
    // With -o the rows before the fault reach the named file too, although the run exits 2.
    const CliResult toFile =
        RunCli({"ratings", folder / "results.csv", "--fixtures", name, "-o", folder / "priced.csv"});
    EXPECT_EQ(toFile.status, 2);
    EXPECT_NE(ReadFile(folder / "priced.csv").find("\nAsh,Oak,x,"), std::string::npos);
  }
}

// JSON Lines holds a row's cells by their columns' names: two of one name
// would lose one, so they are refused, as a batch refuses them.
TEST(Ratings, JsonLinesFixturesRefuseTwoColumnsOfOneName) {
  const Folder folder("ratings_jsonl_twice");
  WriteFile(folder / "results.csv", Results());
  WriteFile(folder / "fixtures.csv", "home_team,away_team,note,note\nAsh,Oak,x,y\n");
  const CliResult result = RunCli(
      {"ratings", folder / "results.csv", "--fixtures", folder / "fixtures.csv", "--format", "jsonl"});
  EXPECT_EQ(result.status, 2);
  // The header is enough to refuse the file, so no row is written first.
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "rara-cli: error: " + folder / "fixtures.csv" +
                            ": column 'note' is named twice; --format jsonl needs distinct names\n");
  // CSV keeps cells by position, so the same file is accepted there.
  const CliResult csv = RunCli({"ratings", folder / "results.csv", "--fixtures", folder / "fixtures.csv"});
  EXPECT_EQ(csv.status, 0) << csv.err;
}

// Rows dated --until or later are outside the fit: fixtures not yet played
// (no goals, teams not checked) among them change nothing; before --until,
// or with no --until, such a row is a result that will not do.
TEST(Ratings, RowsFromUntilOnAreNotRead) {
  // Two rows that would be refused if read: one has no goals, the other has a team playing itself
  // and a goal count of 'x'.
  const std::string later = "2023-06-01,Ash,Birch,,\n2023-06-02,Ash,Ash,x,\n";
  // The second date is that of the first added row, which shows that --until itself is already
  // outside the fit.
  for (const char* until : {"2023-05-01", "2023-06-01"}) {
    SCOPED_TRACE(until);
    // The baseline takes the same --until, so the added rows are the one difference between the
    // two outputs.
    const CliResult fit = RunCli({"ratings", "-", "--until", until}, Results());
    ASSERT_EQ(fit.status, 0) << fit.err;
    const CliResult result = RunCli({"ratings", "-", "--until", until}, Results() + later);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, fit.out);
  }
  // Row 61 is the first added row, after the 60 results.
  const std::string refused =
      "rara-cli: error: standard input: row 61, column 'home_goals': '' is not a number of goals\n";
  EXPECT_EQ(RunCli({"ratings", "-"}, Results() + later).err, refused);
  // The day after the first added row brings that row back into the fit, so the message is the
  // same as with no --until.
  EXPECT_EQ(RunCli({"ratings", "-", "--until", "2023-06-02"}, Results() + later).err, refused);
}

}  // namespace
