/*
 * Checks the betting markets that --markets adds to a run, in the JSON, text, CSV and JSONL
 * outputs. Most of the tests price one shared set of odds and compare two views of it: the run
 * with and without markets, the report beside the markets, or a batch beside a single match. The
 * figures rest on a grid of scores from 0 to 15 goals a side, whose probabilities sum to slightly
 * less than 1. That missing mass explains the scaling and the tolerances used here. The last test
 * covers the option texts that are refused.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/cli/cli_process.h"
#include "tests/cli/test_files.h"

namespace {

using nlohmann::json;

// Home, draw and away odds as command line texts. The saved initial.json and the batch inputs
// typed out below hold the same match, so a change here has to be made there too.
const std::vector<std::string> Odds = {"1.22", "5.35", "12.29"};

// Returns the whole JSON document, not just its markets. The status is checked with EXPECT because
// ASSERT cannot be used in a function that returns a value, so a failed run is reported and its
// output is still parsed.
json MarketsOf(const std::vector<std::string>& args) {
  const CliResult result = RunCli(With({"--format", "json"}, args));
  EXPECT_EQ(result.status, 0) << result.err;
  return json::parse(result.out);
}

// Removing the markets from the document must leave exactly what the saved plain run holds, which
// shows that pricing them does not disturb the report.
TEST(Markets, AllMarketsInTheJsonOfOneMatchBesideAnUnchangedRun) {
  json whole = MarketsOf(With({"--markets", "all"}, Odds));
  const json markets = whole["markets"];
  // Everything else is the run without --markets, to the byte.
  whole.erase("markets");
  EXPECT_EQ(whole, json::parse(Saved("initial.json")));

  std::vector<std::string> keys;
  const CliResult ordered = RunCli(With({"--format", "json", "--markets", "all"}, Odds));
  // The plain json type sorts its keys, so the order in which the markets are written can be seen
  // only by parsing the text again as ordered_json.
  const nlohmann::ordered_json inOrder = nlohmann::ordered_json::parse(ordered.out)["markets"];
  for (const auto& [key, value] : inOrder.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"match", "double_chance", "draw_no_bet", "both_score", "odd_even",
                                             "correct_score", "winning_margin", "totals", "handicaps",
                                             "team_totals"}));
  const struct {
    const char* market;
    std::vector<std::string> sides;
  } oneWay[] = {{"match", {"home", "draw", "away"}},
                {"double_chance", {"home_draw", "home_away", "draw_away"}},
                {"draw_no_bet", {"home", "away"}},
                {"both_score", {"yes", "no"}},
                {"odd_even", {"odd", "even"}}};
  for (const auto& market : oneWay) {
    for (const std::string& side : market.sides) {
      SCOPED_TRACE(std::string(market.market) + " " + side);
      const json& entry = markets[market.market][side];
      // Market prices are fair ones, the inverse of the probability with no margin taken: a
      // probability of 0.25 is priced 4.
      EXPECT_DOUBLE_EQ(entry["price"].get<double>(), 1 / entry["probability"].get<double>());
    }
  }
  // Every score listed once, likeliest first, holding the mass the three
  // sides of the match share.
  double scores = 0;
  // No probability exceeds 1, so the first score passes the ordering check whatever it is. Equal
  // neighbours are allowed.
  double previous = 1;
  for (const json& score : markets["correct_score"]) {
    const double p = score["probability"];
    EXPECT_LE(p, previous);
    previous = p;
    scores += p;
  }
  // 16 home scores by 16 away scores, 0 to 15 each.
  EXPECT_EQ(markets["correct_score"].size(), 256u);
  const json& match = markets["match"];
  // The three sides are compared with the sum of the scores, not with 1, because the grid leaves
  // out results above 15 goals.
  EXPECT_NEAR(match["home"]["probability"].get<double>() + match["draw"]["probability"].get<double>() +
                  match["away"]["probability"].get<double>(),
              scores, 1e-15);
  // Goal differences from -15 to 15 make 31 entries, and the list starts with the heaviest home
  // defeat.
  EXPECT_EQ(markets["winning_margin"].size(), 31u);
  EXPECT_EQ(markets["winning_margin"][0]["difference"], -15);
  EXPECT_EQ(markets["totals"].size(), 21u);
  // A quarter line is labelled by the two lines its stake is split between, while value holds
  // their mean: 0.5/1 is 0.75.
  EXPECT_EQ(markets["totals"][1]["line"], "0.5/1");
  EXPECT_EQ(markets["totals"][1]["value"], 0.75);
  EXPECT_EQ(markets["handicaps"].size(), 25u);
  EXPECT_EQ(markets["handicaps"][11]["line"], "-0/0.5");
  EXPECT_EQ(markets["team_totals"]["home"].size(), 4u);
  EXPECT_EQ(markets["team_totals"]["away"][3]["line"], "3.5");
}

// The report's ranked lines come from the same grid: the markets at the
// same labels give the same prices, its half lines scaled by the grid's
// mass (the report stakes 1, the markets the mass of the grid).
TEST(Markets, TheReportsLinesAgreeWithTheMarketsAtTheSameLabels) {
  for (const std::vector<std::string>& extra :
       {std::vector<std::string>{}, std::vector<std::string>{"--model", "dixon-coles"}}) {
    // The correct scores are asked for just to add up the mass of the grid; the default lines are
    // used so that the report's lines can be found among them.
    const json whole = MarketsOf(With(With({"--markets", "totals,handicaps,correct_score"}, extra), Odds));
    double mass = 0;
    for (const json& score : whole["markets"]["correct_score"]) mass += score["probability"].get<double>();
    // Pairs the report's key with the market's, which is in the plural, and names the two sides
    // they share.
    for (const auto& [report, market, first, second] :
         {std::tuple{"handicap", "handicaps", "home", "away"}, std::tuple{"total", "totals", "over", "under"}}) {
      for (const json& row : whole[report]) {
        SCOPED_TRACE(std::string(report) + " " + row["line"].get<std::string>());
        const json* priced = nullptr;
        for (const json& line : whole["markets"][market]) {
          // Matched by label, not by position, since the report ranks its lines and the market
          // does not. The pointer refers into whole, which outlives the loop.
          if (line["line"] == row["line"]) priced = &line;
        }
        // Stops here if the market lacks a line the report shows, before the pointer is followed.
        ASSERT_NE(priced, nullptr);
        const double value = row["value"];
        // Picks out the half lines. 2.5 gives 5, whose remainder by 2 is 1, so mass is used; 2.25
        // gives 4.5 with remainder 0.5 and 2 gives 4 with remainder 0, so both keep 1. The
        // absolute value makes -1.5 count as a half line too.
        const double scale = std::fmod(std::abs(value) * 2, 2) == 1 ? mass : 1;
        EXPECT_NEAR((*priced)[first]["price"].get<double>(), row[first].get<double>() * scale,
                    1e-13 * row[first].get<double>());
        EXPECT_NEAR((*priced)[second]["price"].get<double>(), row[second].get<double>() * scale,
                    1e-13 * row[second].get<double>());
      }
    }
  }
}

// Lines may be typed as a number or as a split label, and the output keeps the order they were
// given in.
TEST(Markets, ChosenLinesAndASideThatCannotWin) {
  const json markets =
      MarketsOf(With({"--markets", "totals,handicaps,team_totals", "--total-lines", "2/2.5,29.5", "--handicap-lines",
                      "-0.5/1,0", "--team-total-lines", "1.25,15.5"},
                     Odds))["markets"];
  EXPECT_EQ(markets["totals"][0]["line"], "2/2.5");
  EXPECT_EQ(markets["totals"][0]["value"], 2.25);
  // Only 15-15 has more than 29 goals, and it has a little mass.
  EXPECT_GT(markets["totals"][1]["over"]["price"].get<double>(), 1e15);
  // No team scores more than 15 on the grid: over cannot win, under always does.
  EXPECT_TRUE(markets["team_totals"]["home"][1]["over"]["price"].is_null());
  EXPECT_EQ(markets["team_totals"]["home"][1]["under"]["price"], 1.0);
  EXPECT_EQ(markets["handicaps"][0]["line"], "-0.5/1");
  EXPECT_EQ(markets["handicaps"][1]["line"], "0");
  // Typed as 1.25 and written back as the split label, so a reader can match lines whichever way
  // they were asked for.
  EXPECT_EQ(markets["team_totals"]["home"][0]["line"], "1/1.5");
  EXPECT_FALSE(markets.contains("match"));
}

// "-0" is the line 0: its value is written 0, not -0.0, which some readers
// keep as a line of its own.
TEST(Markets, LineMinusZeroIsWrittenAsZero) {
  const std::vector<std::string> lines = {"--markets", "handicaps", "--handicap-lines", "-0,-0/0.5"};
  const CliResult one = RunCli(With(With({"--format", "json"}, lines), Odds));
  const CliResult batch = RunCli(With({"--batch", "-", "--format", "jsonl"}, lines), "home,draw,away\n1.22,5.35,12.29\n");
  ASSERT_EQ(one.status, 0);
  ASSERT_EQ(batch.status, 0);
  for (const json& handicaps : {json::parse(one.out)["markets"]["handicaps"], json::parse(batch.out)["markets"]["handicaps"]}) {
    SCOPED_TRACE(handicaps.dump());
    ASSERT_EQ(handicaps.size(), 2u);
    EXPECT_EQ(handicaps[0]["line"], "0");
    // -0.0 == 0.0 is true, so comparing the value with 0 would miss the sign; signbit sees it.
    EXPECT_FALSE(std::signbit(handicaps[0]["value"].get<double>()));
    // The minus matters in -0/0.5, which is the line -0.25 and not 0.25.
    EXPECT_EQ(handicaps[1]["value"], -0.25);
  }
  EXPECT_EQ(one.out.find("-0.0"), std::string::npos);
}

TEST(Markets, TextAddsABlockPerMarketAfterTheSameReport) {
  const CliResult plain = RunCli(Odds);
  const CliResult result = RunCli(With({"--markets", "match,totals", "--total-lines", "2.5"}, Odds));
  ASSERT_EQ(result.status, 0);
  // The plain output must be a prefix of this one. The test stops if it is not, because the cut
  // below would then start at the wrong place.
  ASSERT_EQ(result.out.substr(0, plain.out.size()), plain.out);
  const std::vector<std::string> added = Lines(result.out.substr(plain.out.size()));
  // The match block takes five lines, a heading, one more line and three sides; the totals block
  // takes three, with its single line last. Hence the second heading at index 5 and the 2.5 row at
  // index 7.
  ASSERT_EQ(added.size(), 8u);
  EXPECT_EQ(added[0], "------------------胜平负---------------------------");
  // substr counts bytes: two spaces, two characters of three bytes in UTF-8 and eight spaces make
  // 16. On screen that is 14 columns, the same width as the 14 plain bytes of the 2.5 row.
  EXPECT_EQ(added[2].substr(0, 16), "  主胜        ");  // two columns a character
  EXPECT_EQ(added[5], "------------------大小球---------------------------");
  EXPECT_EQ(added[7].substr(0, 14), "  2.5         ");
}

TEST(Markets, AFailedRunPricesNoMarkets) {
  const CliResult result = RunCli({"--format", "json", "--markets", "all", "3.1", "1.66", "5"});
  EXPECT_EQ(result.status, 1);
  EXPECT_TRUE(json::parse(result.out)["markets"].is_null());
}

TEST(Markets, BatchCsvColumnsMatchTheOneMatchJson) {
  const CliResult result = RunCli({"--batch", "-", "--markets", "match,correct_score", "--correct-scores", "2"},
                                  "home,draw,away\n1.22,5.35,12.29\nx,2,3\n");
  ASSERT_EQ(result.status, 1);  // the second row fails
  const std::vector<std::string> lines = Lines(result.out);
  ASSERT_EQ(lines.size(), 3u);
  // Three match prices and a score with its price for each of the two scores asked for make seven
  // columns. They follow the error column, so existing columns keep their positions.
  const std::string added = ",match_home_price,match_draw_price,match_away_price,correct_score_1,"
                            "correct_score_1_price,correct_score_2,correct_score_2_price";
  EXPECT_TRUE(lines[0].ends_with(",error" + added));

  const json markets = MarketsOf(With({"--markets", "match,correct_score"}, Odds))["markets"];
  std::vector<std::string> cells;
  std::stringstream row(lines[1]);
  // A plain split at commas is enough, as the cells wanted are counted from the end of the row.
  // getline would drop an empty last cell, but this row ends with a price.
  for (std::string cell; std::getline(row, cell, ',');) cells.push_back(cell);
  // Keeps the iterator arithmetic below inside the vector.
  ASSERT_GE(cells.size(), 7u);
  const std::vector<std::string> tail(cells.end() - 7, cells.end());
  // Exact equality: the CSV must write enough digits for the same double to be read back.
  EXPECT_EQ(std::stod(tail[0]), markets["match"]["home"]["price"].get<double>());
  EXPECT_EQ(std::stod(tail[2]), markets["match"]["away"]["price"].get<double>());
  const json& top = markets["correct_score"][0];
  EXPECT_EQ(tail[3], std::to_string(top["home"].get<int>()) + "-" + std::to_string(top["away"].get<int>()));
  EXPECT_EQ(std::stod(tail[4]), top["price"].get<double>());
  // The failed row keeps its place with empty market cells.
  EXPECT_TRUE(lines[2].ends_with(",,,,,,,"));
}

// A batch row and a single run of the same odds must give identical markets, with no tolerance.
TEST(Markets, BatchJsonLinesCarryTheMarkets) {
  const CliResult result =
      RunCli({"--batch", "-", "--format", "jsonl", "--markets", "both_score"}, "home,draw,away\n1.22,5.35,12.29\n");
  ASSERT_EQ(result.status, 0);
  const json row = json::parse(result.out);
  const json one = MarketsOf(With({"--markets", "both_score"}, Odds));
  EXPECT_EQ(row["markets"], one["markets"]);
}

TEST(Markets, BadMarketOptionsAreRefusedByName) {
  // The cases go from unknown and empty names to options given without --markets, lines outside
  // their range, a trailing comma and repeated names. A repeat is refused even when more names are
  // given than there are markets.
  const struct {
    std::vector<std::string> args;
    const char* message;
  } rows[] = {
      {{"--markets", "corners"},
       "rara-cli: error: --markets: 'corners' is not a market; the markets are all, match, double_chance, "
       "draw_no_bet, both_score, odd_even, correct_score, winning_margin, totals, handicaps, team_totals\n"},
      {{"--markets", "match,,totals"},
       "rara-cli: error: --markets needs all or market names such as match,totals, not 'match,,totals'\n"},
      {{"--total-lines", "2.5"}, "rara-cli: error: --total-lines needs --markets\n"},
      {{"--correct-scores", "3"}, "rara-cli: error: --correct-scores needs --markets\n"},
      {{"--markets", "totals", "--total-lines", "2.3"},
       "rara-cli: error: --total-lines: '2.3' is not a whole, half or quarter line such as 2.5, -0.75 or -0.5/1\n"},
      {{"--markets", "totals", "--total-lines", "0"},
       "rara-cli: error: --total-lines: '0' is not a goal line above 0 and below 30\n"},
      {{"--markets", "handicaps", "--handicap-lines", "-16"},
       "rara-cli: error: --handicap-lines: '-16' is not a handicap from -15 to 15\n"},
      {{"--markets", "handicaps", "--handicap-lines", "1,"},
       "rara-cli: error: --handicap-lines needs whole, half or quarter lines such as 2,2.25,2.5, not '1,'\n"},
      // Eleven names of ten markets: one is there twice, and that is said.
      {{"--markets", "match,totals,handicaps,team_totals,both_score,odd_even,correct_score,winning_margin,"
                     "draw_no_bet,double_chance,totals"},
       "rara-cli: error: --markets: 'totals' is given twice\n"},
      {{"--markets", "match,match,match,match,match,match,match,match,match,match,match,match"},
       "rara-cli: error: --markets: 'match' is given twice\n"},
      {{"--markets", "match,totals,match"}, "rara-cli: error: --markets: 'match' is given twice\n"},
      {{"--markets", "correct_score", "--correct-scores", "0"},
       "rara-cli: error: --correct-scores must be a whole number from 1 to 256, not '0'\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.message);
    const CliResult result = RunCli(With(row.args, Odds));
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    // The first line of stderr is compared in full; its newline is added back because the messages
    // end with one. An empty stderr makes at(0) throw, which fails the test.
    EXPECT_EQ(Lines(result.err).at(0) + "\n", row.message);
  }
}

}  // namespace
