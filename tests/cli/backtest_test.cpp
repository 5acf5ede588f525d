#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <tuple>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "backtest/match_model.h"
#include "frontend/common/csv_reader.h"
#include "tests/cli/cli_process.h"
#include "tests/cli/test_files.h"

namespace {

// Odds 2 / 4 / 4 carry no margin, so every method gives them the
// probabilities 1/2, 1/4, 1/4, and the 1X2 figures can be worked by hand:
// Brier 0.375 for a home win and 0.875 for a draw or an away win; log loss
// ln 2 and ln 4. Between the matches: a row without odds, one without a
// result and one of the wrong width, all skipped.
const std::string Fixture =
    "league,season,home,draw,away,home_goals,away_goals,ah_line,ah_home,ah_away,over,under\n"
    "E0,2019-20,2,4,4,1,0,-0.25,1.9,1.95,1.8,2.0\n"
    "E0,2019-20,2,4,4,1,1,-0.5,2.1,1.75,1.9,1.9\n"
    "E0,2020-21,,4,4,2,2,0,1.9,1.9,1.9,1.9\n"
    "D1,2019-20,2,4,4,0,2,-0.75,2.4,1.55,2.2,1.65\n"
    "D1,2019-20,2,4,4,3,,0,1.9,1.9,1.9,1.9\n"
    "D1,2020-21,2,4,4\n";

const std::vector<std::string> MarketOptions = {"--ah-columns", "ah_line,ah_home,ah_away", "--ou-columns",
                                                "over,under"};

std::vector<std::string> Args(std::vector<std::string> args) {
  std::vector<std::string> all = {"backtest", "-"};
  all.insert(all.end(), args.begin(), args.end());
  all.insert(all.end(), MarketOptions.begin(), MarketOptions.end());
  return all;
}

nlohmann::json Json(const CliResult& result) { return nlohmann::json::parse(result.out); }

// The cells of a CSV line (split at ",", empty cells kept) or of a line of
// the text table (split at runs of spaces).
std::vector<std::string> Cells(const std::string& line, const std::string& separator) {
  std::vector<std::string> cells;
  std::size_t start = 0;
  for (std::size_t at; (at = line.find(separator, start)) != std::string::npos; start = at + 1) {
    cells.push_back(line.substr(start, at - start));
  }
  cells.push_back(line.substr(start));
  if (separator == " ") std::erase(cells, "");
  return cells;
}

TEST(Backtest, OneXTwoFiguresAndCountsWorkedByHand) {
  const CliResult result = RunCli(Args({"--format", "json"}), Fixture);
  // Three rows are skipped, so the run is no full success.
  ASSERT_EQ(result.status, 1) << result.err;
  const nlohmann::json all = Json(result).at("all");
  EXPECT_EQ(all["rows"], 6);
  EXPECT_EQ(all["skipped"], 3);
  EXPECT_EQ(all["matches"], 3);
  EXPECT_NEAR(all["x12"]["brier"].get<double>(), (0.375 + 0.875 + 0.875) / 3, 1e-15);
  EXPECT_NEAR(all["x12"]["log_loss"].get<double>(), (std::log(2) + 2 * std::log(4)) / 3, 1e-15);
  EXPECT_EQ(all["ah"]["matches"], 3);
  EXPECT_EQ(all["ou"]["matches"], 3);
  EXPECT_EQ(result.err,
            "rara-cli: 3 of 6 rows skipped:\n"
            "         1  no odds\n"
            "         1  no result\n"
            "         1  the row has 5 fields where the header has 12\n");
}

TEST(Backtest, GroupsByOneOrTwoColumnsAddUpToAll) {
  const CliResult result = RunCli(Args({"--format", "json", "--by", "league,season"}), Fixture);
  ASSERT_EQ(result.status, 1) << result.err;
  const nlohmann::json json = Json(result);
  ASSERT_EQ(json["groups"].size(), 4u);
  // Ordered by key: D1 before E0, seasons in order.
  EXPECT_EQ(json["groups"][0]["key"], nlohmann::json({{"league", "D1"}, {"season", "2019-20"}}));
  EXPECT_EQ(json["groups"][3]["key"], nlohmann::json({{"league", "E0"}, {"season", "2020-21"}}));
  long long rows = 0, matches = 0, bets = 0;
  for (const auto& group : json["groups"]) {
    rows += group["rows"].get<long long>();
    matches += group["matches"].get<long long>();
    bets += group["ah"]["bets"].get<long long>() + group["ou"]["bets"].get<long long>();
  }
  EXPECT_EQ(rows, 6);
  EXPECT_EQ(matches, json["all"]["matches"].get<long long>());
  EXPECT_EQ(bets, json["all"]["ah"]["bets"].get<long long>() + json["all"]["ou"]["bets"].get<long long>());
  // E0 2020-21 holds only the row without odds.
  EXPECT_EQ(json["groups"][3]["matches"], 0);
  EXPECT_TRUE(json["groups"][3]["x12"]["brier"].is_null());
}

TEST(Backtest, TextCsvAndJsonShowTheSameFigures) {
  const CliResult json = RunCli(Args({"--format", "json", "--by", "league"}), Fixture);
  const CliResult csv = RunCli(Args({"--format", "csv", "--by", "league"}), Fixture);
  const CliResult text = RunCli(Args({"--by", "league"}), Fixture);
  ASSERT_EQ(csv.status, 1);
  ASSERT_EQ(text.status, 1);
  const auto csvLines = Lines(csv.out);
  ASSERT_EQ(csvLines.size(), 4u);  // header, D1, E0, all
  EXPECT_EQ(csvLines[0],
            "league,rows,skipped,matches,x12.brier,x12.log_loss,ah.matches,ah.mae,ah.line_agreement,ah.bets,ah.roi,"
            "ou.matches,ou.mae,ou.bets,ou.roi");
  EXPECT_TRUE(csvLines[3].starts_with(",6,3,3,")) << csvLines[3];
  // The CSV's numbers are the JSON's, to the last bit.
  const double mae = Json(json)["all"]["ah"]["mae"].get<double>();
  EXPECT_NE(csvLines[3].find("," + nlohmann::json(mae).dump() + ","), std::string::npos) << csvLines[3];

  const auto textLines = Lines(text.out);
  ASSERT_EQ(textLines.size(), 4u);
  EXPECT_TRUE(textLines[0].starts_with("league  rows  skipped  matches  x12.brier")) << textLines[0];
  EXPECT_TRUE(textLines[3].starts_with("all        6        3        3     0.7083")) << textLines[3];
  // Aligned: every line ends where the header does.
  for (const auto& line : textLines) EXPECT_EQ(line.size(), textLines[0].size()) << line;
}

// A group's key is text from the file. In the table it must neither move
// the terminal's cursor nor pass for another row: an empty key for a blank
// cell, "all" for the row of all matches.
TEST(Backtest, GroupKeysAreShownSoNoneMistakesAnother) {
  const std::string input =
      "league,home,draw,away,home_goals,away_goals\n"
      ",2,4,4,1,0\n"
      "all,2,4,4,1,0\n"
      "\"\"\"q\",2,4,4,1,0\n"
      "a\x1B[31m\x07,2,4,4,1,0\n"
      "\"x\ny\",2,4,4,1,0\n"
      "E0,2,4,4,1,0\n";
  const CliResult text = RunCli({"backtest", "-", "--by", "league"}, input);
  ASSERT_EQ(text.status, 0) << text.err;
  const std::vector<std::string> lines = Lines(text.out);
  // Sorted by the keys' bytes: "", "q, E0, a..., all, x...; then all matches.
  const std::vector<std::string> shown = {"\"\"", "\"\"\"q\"", "E0", "a\\x1B[31m\\x07", "\"all\"", "x\\x0Ay", "all"};
  ASSERT_EQ(lines.size(), shown.size() + 1) << text.out;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    SCOPED_TRACE(shown[i]);
    EXPECT_EQ(Cells(lines[i + 1], " ")[0], shown[i]);
    EXPECT_EQ(Cells(lines[i + 1], " ")[1], i + 1 < shown.size() ? "1" : "6");
  }
  EXPECT_EQ(text.out.find('\x1B'), std::string::npos);
  EXPECT_EQ(text.out.find('\x07'), std::string::npos);

  // The CSV keeps the keys as they are, but an empty one quoted: the row of
  // all matches is the one whose group cell is empty without quotes.
  const CliResult csv = RunCli({"backtest", "-", "--by", "league", "--format", "csv"}, input);
  ASSERT_EQ(csv.status, 0) << csv.err;
  const std::vector<std::string> rows = Lines(csv.out);
  ASSERT_EQ(rows.size(), 9u);  // the header, seven rows, one of them over two lines
  EXPECT_TRUE(rows[1].starts_with("\"\",1,")) << rows[1];
  EXPECT_TRUE(rows[5].starts_with("all,1,")) << rows[5];
  EXPECT_TRUE(rows[8].starts_with(",6,")) << rows[8];
}

// With --markets the line of a group would run to some 1000 characters:
// the table turns, a line per figure and a column per group, all last.
TEST(Backtest, ATableTooWideForATerminalIsTurned) {
  const CliResult text = RunCli(Args({"--by", "league", "--markets", "all"}), Fixture);
  const CliResult csv = RunCli(Args({"--by", "league", "--markets", "all", "--format", "csv"}), Fixture);
  const CliResult json = RunCli(Args({"--by", "league", "--markets", "all", "--format", "json"}), Fixture);
  ASSERT_EQ(text.status, 1) << text.err;
  const std::vector<std::string> lines = Lines(text.out);
  const std::vector<std::string> names = Cells(Lines(csv.out)[0], ",");
  ASSERT_GT(names.size(), 40u);
  ASSERT_EQ(lines.size(), names.size());
  EXPECT_EQ(Cells(lines[0], " "), std::vector<std::string>({"league", "D1", "E0", "all"}));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(lines[i]);
    const std::vector<std::string> cells = Cells(lines[i], " ");
    ASSERT_EQ(cells.size(), 4u);
    EXPECT_EQ(cells[0], names[i]);
    EXPECT_LT(lines[i].size(), 100u);
  }
  const auto line = [&](const std::string& name) {
    return Cells(*std::find_if(lines.begin(), lines.end(), [&](const auto& l) { return l.starts_with(name + " "); }), " ");
  };
  EXPECT_EQ(line("rows"), std::vector<std::string>({"rows", "3", "3", "6"}));
  const nlohmann::json all = Json(json)["all"];
  EXPECT_EQ(line("markets.match.rps")[3], fmt::format("{:.4f}", all["markets"]["match"]["rps"].get<double>()));
  EXPECT_EQ(line("x12.brier")[3], fmt::format("{:.4f}", all["x12"]["brier"].get<double>()));
}

// Rows are priced on several threads and added up in input order, so the
// figures do not depend on the number of jobs.
TEST(Backtest, JobsDoNotChangeTheFigures) {
  std::string many = Fixture.substr(0, Fixture.find('\n') + 1);
  const std::string body = Fixture.substr(Fixture.find('\n') + 1);
  const char* odds[] = {"2,4,4", "1.5,4.2,6.5", "3.1,3.3,2.4", "1.22,5.35,12.29"};
  for (int i = 0; i < 300; ++i) {
    std::string rows = body;
    for (std::size_t at = 0; (at = rows.find(",2,4,4,", at)) != std::string::npos; at += 2) {
      rows.replace(at + 1, 5, odds[i % 4]);
    }
    many += rows;
  }
  const CliResult one = RunCli(Args({"--format", "csv", "--by", "season", "-j", "1"}), many);
  const CliResult three = RunCli(Args({"--format", "csv", "--by", "season", "-j", "3"}), many);
  ASSERT_EQ(one.status, 1) << one.err;
  EXPECT_EQ(three.status, 1) << three.err;
  EXPECT_EQ(three.out, one.out);
}

// The market model fitted to the over/under odds reproduces their
// margin-free over share (three free numbers, two shares to match), and its
// 1X2 figures use the same margin-free probabilities as the calculator's.
TEST(Backtest, TheMarketModelFittedToTheTotalsMatchesThem) {
  const CliResult own = RunCli(Args({"--format", "json"}), Fixture);
  const CliResult fitted = RunCli(Args({"--format", "json", "--model", "dixon-coles", "--fit-with", "ou"}), Fixture);
  ASSERT_EQ(fitted.status, 1) << fitted.err;
  const nlohmann::json a = Json(own)["all"], b = Json(fitted)["all"];
  EXPECT_NEAR(b["ou"]["mae"].get<double>(), 0, 1e-6);
  EXPECT_GT(a["ou"]["mae"].get<double>(), 0.01);
  EXPECT_EQ(b["ou"]["bets"], 0);
  EXPECT_EQ(b["matches"], a["matches"]);
  EXPECT_EQ(b["x12"]["brier"], a["x12"]["brier"]);
}

// The fixture's three matches (1-0, 1-1, 0-2) all have the odds 2 / 4 / 4,
// so one grid, the method's own, prices them all; the scores are read off it
// here cell by cell.
TEST(Backtest, MarketsScoreTheMethodsGridAgainstTheFinalScores) {
  const CliResult result =
      RunCli(Args({"--format", "json", "--markets", "all", "--total-lines", "2.5,3"}), Fixture);
  ASSERT_EQ(result.status, 1) << result.err;
  const nlohmann::json markets = Json(result).at("all").at("markets");
  std::string error;
  const auto prices = MakeModel(ModelSettings{})->price(MatchQuotes{{"2", "4", "4"}, {}, {}}, error);
  ASSERT_TRUE(prices) << error;
  const ScoreGrid& grid = prices->grid;
  // The grid's mass is a hair below 1: "no" is its own sum, not 1 − "yes".
  double bothScore = 0, notBothScore = 0, overTwoAndHalf = 0;
  for (int h = 0; h < GoalCount; ++h) {
    for (int a = 0; a < GoalCount; ++a) {
      (h > 0 && a > 0 ? bothScore : notBothScore) += grid.at(h, a);
      if (h + a >= 3) overTwoAndHalf += grid.at(h, a);
    }
  }
  EXPECT_EQ(markets["matches"], 3);
  EXPECT_NEAR(markets["correct_score"]["log_loss"].get<double>(),
              -(std::log(grid.at(1, 0)) + std::log(grid.at(1, 1)) + std::log(grid.at(0, 2))) / 3, 1e-12);
  EXPECT_EQ(markets["correct_score"]["unpriced"], 0);
  // Both scored only in the 1-1.
  EXPECT_NEAR(markets["both_score"]["brier"].get<double>(),
              (2 * bothScore * bothScore + (1 - bothScore) * (1 - bothScore)) / 3, 1e-12);
  EXPECT_NEAR(markets["both_score"]["log_loss"].get<double>(),
              -(2 * std::log(notBothScore) + std::log(bothScore)) / 3, 1e-12);
  // No match went over 2.5 goals.
  EXPECT_NEAR(markets["totals"]["2.5"]["brier"].get<double>(), overTwoAndHalf * overTwoAndHalf, 1e-12);
  EXPECT_TRUE(markets["totals"].contains("3"));
}

// The cells of a CSV line that quotes none.
std::vector<std::string> Cells(const std::string& line) {
  std::vector<std::string> cells(1);
  for (char c : line) {
    if (c == ',') {
      cells.emplace_back();
    } else {
      cells.back().push_back(c);
    }
  }
  return cells;
}

// Each market asked for is scored: its figures are written, with a value
// in the row of all matches, never left out in silence.
TEST(Backtest, EveryMarketAskedForHasItsScores) {
  const struct {
    std::vector<std::string> options;
    std::vector<std::string> columns;
  } rows[] = {
      {{"--markets", "draw_no_bet"}, {"markets.draw_no_bet.brier"}},
      {{"--markets", "winning_margin"}, {"markets.winning_margin.log_loss", "markets.winning_margin.unpriced"}},
      {{"--markets", "handicaps", "--handicap-lines", "-0.5,0"},
       {"markets.handicaps.-0.5.brier", "markets.handicaps.0.brier"}},
      {{"--markets", "team_totals", "--team-total-lines", "1.5"},
       {"markets.team_totals.home.1.5.brier", "markets.team_totals.away.1.5.brier"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.options[1]);
    std::vector<std::string> options = {"--format", "csv"};
    options.insert(options.end(), row.options.begin(), row.options.end());
    const CliResult csv = RunCli(Args(options), Fixture);
    ASSERT_EQ(csv.status, 1) << csv.err;
    const std::vector<std::string> lines = Lines(csv.out);
    ASSERT_GE(lines.size(), 2u);
    const std::vector<std::string> header = Cells(lines[0]), all = Cells(lines.back());
    ASSERT_EQ(header.size(), all.size());
    const auto scored = std::find(header.begin(), header.end(), "markets.matches");
    ASSERT_NE(scored, header.end());
    EXPECT_EQ(std::vector<std::string>(scored + 1, header.end()), row.columns);
    for (std::size_t i = scored - header.begin(); i < all.size(); ++i) EXPECT_NE(all[i], "") << header[i];
  }
}

TEST(Backtest, MarketsAddTheirColumnsAndAChart) {
  const std::vector<std::string> asked = {"--markets", "both_score,totals", "--total-lines", "2.5"};
  std::vector<std::string> args = Args({"--format", "csv"});
  args.insert(args.end(), asked.begin(), asked.end());
  const CliResult csv = RunCli(args, Fixture);
  ASSERT_EQ(csv.status, 1) << csv.err;
  EXPECT_TRUE(Lines(csv.out)[0].ends_with(
      ",ou.roi,markets.matches,markets.both_score.brier,markets.both_score.log_loss,markets.both_score.unpriced,"
      "markets.totals.2.5.brier"))
      << Lines(csv.out)[0];

  const std::string report = testing::TempDir() + "rara_backtest_markets_report.html";
  std::remove(report.c_str());
  args = Args({"--report", report});
  args.insert(args.end(), asked.begin(), asked.end());
  ASSERT_EQ(RunCli(args, Fixture).status, 1);
  const std::string html = ReadFile(report);
  std::remove(report.c_str());
  EXPECT_NE(html.find("Both teams to score: predicted chance against observed frequency"), std::string::npos);
}

TEST(Backtest, WrongUsageIsRefusedWithAMessage) {
  const struct {
    std::vector<std::string> args;
    const char* message;
  } rows[] = {
      {{"backtest", "-", "--edge", "-0.1"}, "--edge must be a number of 0 or more, not '-0.1'"},
      {{"backtest", "-", "--edge", "5%"}, "--edge must be a number of 0 or more, not '5%'"},
      {{"backtest", "-", "--format", "jsonl"}, "--format must be text, json or csv, not 'jsonl'"},
      {{"backtest", "-", "--results", "home_goals"}, "--results needs two names HOME_GOALS,AWAY_GOALS, not 'home_goals'"},
      {{"backtest", "-", "--ou-columns", "a,b,c,d"}, "--ou-columns needs OVER,UNDER or LINE,OVER,UNDER, not 'a,b,c,d'"},
      {{"backtest", "-", "--ou-line", "two"}, "--ou-line: 'two' is not a whole, half or quarter line such as 2.5, -0.75 or -0.5/1"},
      {{"backtest", "-", "-j", "0"}, "--jobs must be a whole number from 1 to 256, not '0'"},
      {{"backtest", "-", "-p", "9"}, "--precision must be a whole number from 3 to 7, not '9'"},
      {{"backtest"}, "file is required"},
      {{"backtest", "-", "--margin", "fair"},
       "--margin must be proportional, additive, power, odds-ratio or shin, not 'fair'"},
      {{"backtest", "-", "--model", "elo"}, "--model must be poisson or dixon-coles, not 'elo'"},
      {{"backtest", "-", "--rho", "-0.1"}, "--rho needs --model dixon-coles"},
      {{"backtest", "-", "--model", "dixon-coles", "--rho", "x"}, "--rho must be a number, not 'x'"},
      {{"backtest", "-", "--fit-with", "ou,ou"}, "--fit-with needs ou, ah or ou,ah, not 'ou,ou'"},
      {{"backtest", "-", "--fit-with", "1x2"}, "--fit-with needs ou, ah or ou,ah, not '1x2'"},
      {{"backtest", "-", "--fit-with", "ou"}, "--fit-with ou needs --ou-columns"},
      {{"backtest", "-", "--total-lines", "2.5"}, "--total-lines needs --markets"},
      {{"backtest", "-", "--markets", "corners"}, "--markets: 'corners' is not a market"},
      {{"backtest", "-", "--markets", "all", "--total-lines", "2.4"}, "--total-lines: '2.4' is not a whole, half or quarter line"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.message);
    const CliResult result = RunCli(row.args, Fixture);
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find(row.message), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
  }
}

TEST(Backtest, InputItCannotUseIsRefused) {
  const struct {
    std::vector<std::string> args;
    std::string input;
    const char* message;
  } rows[] = {
      {{"backtest", "-"}, "", "rara-cli: error: standard input: no header line\n"},
      {{"backtest", "-", "--by", "country"}, Fixture,
       "rara-cli: error: standard input: no column 'country' (the columns are: league, season, home, draw, away, "
       "home_goals, away_goals, ah_line, ah_home, ah_away, over, under)\n"},
      {{"backtest", "-"}, "home,draw,away,home_goals,Home_Goals,away_goals\n",
       "rara-cli: error: standard input: column 'home_goals' is named twice: fields 4 and 5\n"},
      {{"backtest", "/nonexistent/matches.csv"}, "", "rara-cli: error: cannot read /nonexistent/matches.csv: No such file or directory\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.message);
    const CliResult result = RunCli(row.args, row.input);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, row.message);
  }
}

int Occurrences(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t at = 0; (at = text.find(part, at)) != std::string::npos; at += part.size()) ++count;
  return count;
}

// The report holds everything it shows: its four charts are drawn inside
// the page, and nothing is fetched from elsewhere.
TEST(Backtest, ReportIsOnePageWithItsChartsInside) {
  const std::string report = testing::TempDir() + "rara_backtest_report.html";
  std::remove(report.c_str());
  const CliResult result = RunCli(Args({"--by", "league", "--report", report}), Fixture);
  ASSERT_EQ(result.status, 1) << result.err;
  const std::string html = ReadFile(report);
  std::remove(report.c_str());
  EXPECT_TRUE(html.starts_with("<!DOCTYPE html>"));
  EXPECT_EQ(Occurrences(html, "<svg "), 4);
  EXPECT_EQ(Occurrences(html, "</svg>"), 4);
  EXPECT_EQ(Occurrences(html, "<img"), 0);
  for (const char* outside : {"http:", "https:", "<script", "<link", "url("}) {
    EXPECT_EQ(html.find(outside), std::string::npos) << outside;
  }
  EXPECT_NE(html.find("<td>all</td>"), std::string::npos);
  // The two leagues of the fixture are the error chart's categories.
  EXPECT_NE(html.find("<title>D1</title>"), std::string::npos);
  EXPECT_NE(html.find("<title>E0</title>"), std::string::npos);
}

// Two handicap bets won at 1.7e308: their profit is past the largest double.
// The return on them is no number any format could hold, and not "no bets"
// (null, "-", an empty cell, which the over/under's no bets still are).
TEST(Backtest, AnOverflowingReturnIsOneWordInEveryFormatAndLeavesTheChartValid) {
  const std::string input =
      "home,draw,away,home_goals,away_goals,ah_line,ah_home,ah_away\n"
      "2,3.4,3.6,2,0,-0.5,1.7e308,1.9\n"
      "2,3.4,3.6,3,0,-0.5,1.7e308,1.9\n"
      "2.5,3.2,2.8,0,1,0,1.9,1.9\n";
  const std::vector<std::string> args = {"backtest", "-", "--ah-columns", "ah_line,ah_home,ah_away"};
  const CliResult json = RunCli(With(args, {"--format", "json"}), input);
  ASSERT_EQ(json.status, 0) << json.err;
  const nlohmann::json all = Json(json).at("all");
  EXPECT_EQ(all["ah"]["bets"], 2);
  EXPECT_EQ(all["ah"]["roi"], "overflow");
  EXPECT_TRUE(all["ou"]["roi"].is_null());

  const CliResult csv = RunCli(With(args, {"--format", "csv"}), input);
  const CliResult text = RunCli(args, input);
  for (const auto& [name, lines, split] :
       {std::tuple{"csv", Lines(csv.out), ","}, std::tuple{"text", Lines(text.out), " "}}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(lines.size(), 2u);
    const std::vector<std::string> header = Cells(lines[0], split), row = Cells(lines[1], split);
    ASSERT_EQ(header.size(), row.size());
    const auto column = [&](const std::string& figure) {
      return row[std::find(header.begin(), header.end(), figure) - header.begin()];
    };
    EXPECT_EQ(column("ah.roi"), "overflow");
    EXPECT_EQ(column("ou.roi"), std::string(name) == "csv" ? "" : "-");
  }

  const Folder folder("rara_backtest_overflow");
  const CliResult report = RunCli(With(args, {"--report", folder / "report.html"}), input);
  ASSERT_EQ(report.status, 0) << report.err;
  const std::string html = ReadFile(folder / "report.html");
  // No coordinate or label of the charts is inf or nan (no word of them holds either).
  for (std::size_t at = 0; (at = html.find("<svg ", at)) != std::string::npos; ++at) {
    const std::string svg = html.substr(at, html.find("</svg>", at) - at);
    EXPECT_EQ(svg.find("inf"), std::string::npos) << svg;
    EXPECT_EQ(svg.find("nan"), std::string::npos) << svg;
  }
  EXPECT_NE(html.find("<td class=\"number\">overflow</td>"), std::string::npos);
  EXPECT_NE(html.find("Asian handicap (2 bets, running profit: overflow at bet 2)"), std::string::npos);
}

TEST(Backtest, AReportThatCannotBeWrittenIsAnError) {
  const CliResult result = RunCli(Args({"--report", "/nonexistent/report.html"}), Fixture);
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.err.find("rara-cli: error: cannot write /nonexistent/report.html: No such file or directory"),
            std::string::npos)
      << result.err;
}

}  // namespace
