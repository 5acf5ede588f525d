/*
 * Runs the command-line program with --offer arguments and checks the fair price, edge, Kelly
 * share and stake it reports, in JSON and in text, as well as the errors for offers it refuses.
 * With joins options to the three odds, RunCli gives back the status, output and error text, and
 * JsonOf combines the two for runs that should succeed. Expected figures come from the markets of
 * the same run, from saved output, from a second run with other options or from literals worked
 * out for these odds.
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

// The saved initial.json belongs to these odds, so changing them means saving that file anew. They
// make the home win's probability about 0.7535, which the absurd-price rows further down rest on.
const std::vector<std::string> Odds = {"1.22", "5.35", "12.29"};

// The status check is an EXPECT because gtest's ASSERT macros work only in functions returning
// void. A failed run therefore still reaches the parse, which throws if the output is not JSON,
// and the status failure with its error text is already recorded by then.
json JsonOf(const std::vector<std::string>& args) {
  const CliResult result = RunCli(With({"--format", "json"}, args));
  EXPECT_EQ(result.status, 0) << result.err;
  return json::parse(result.out);
}

// The grid's mass, which the one-way fair prices are divided by: the sum of
// every correct score's probability.
double MassOf(const json& markets) {
  // The run must have listed correct_score: a const json cannot add a missing key, so looking one
  // up is undefined.
  double mass = 0;
  for (const json& score : markets["correct_score"]) mass += score["probability"].get<double>();
  return mass;
}

TEST(Offers, JsonAddsTheOffersAfterTheMarketsOfAnUnchangedRun) {
  const std::vector<std::string> offers = {"--offer", "match:away:15", "--offer", "totals:under:2.5:1.9"};
  json whole = JsonOf(With(offers, Odds));
  // Copied before the erase below, which leaves the rest of the document to be compared with a run
  // that had no offers.
  const json listed = whole["offers"];
  whole.erase("offers");
  EXPECT_EQ(whole, json::parse(Saved("initial.json")));

  // The comparison above cannot see key order, because nlohmann::json sorts its keys. This run is
  // parsed as ordered_json, which keeps them as written, and asks for a market so that the place
  // of "offers" right after "markets" shows.
  const CliResult ordered = RunCli(With(With({"--format", "json", "--markets", "match"}, offers), Odds));
  const nlohmann::ordered_json inOrder = nlohmann::ordered_json::parse(ordered.out);
  std::vector<std::string> keys;
  for (const auto& [key, value] : inOrder.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"input", "return_rate", "probabilities", "expectations", "handicap",
                                             "total", "report", "markets", "offers", "error"}));
  ASSERT_EQ(listed.size(), 2u);
  std::vector<std::string> offerKeys;
  for (const auto& [key, value] : inOrder["offers"][0].items()) {
    offerKeys.push_back(key);
  }
  EXPECT_EQ(offerKeys, (std::vector<std::string>{"market", "side", "line", "price", "fair_price", "edge", "kelly",
                                                  "stake"}));
  EXPECT_EQ(listed[0]["market"], "match");
  EXPECT_EQ(listed[0]["side"], "away");
  EXPECT_TRUE(listed[0]["line"].is_null());
  EXPECT_EQ(listed[1]["line"], 2.5);

  // The handicap "-0" is the line 0, written without the sign of -0.0.
  const json zero = JsonOf(With({"--offer", "handicaps:home:-0:1.9"}, Odds))["offers"][0];
  EXPECT_EQ(zero["line"], 0);
  // Needed beside the comparison above, since -0.0 == 0 holds as well.
  EXPECT_FALSE(std::signbit(zero["line"].get<double>()));
}

// Against the markets of the same run: a line's fair price is the market's
// price at that line; a one-way side's is the market's 1 / p times the
// grid's mass, its edge d / fair − 1 and its Kelly stake the closed form.
TEST(Offers, FiguresAgreeWithTheMarketsOfTheSameGrid) {
  const struct {
    const char* name;
    std::vector<std::string> model;
  } runs[] = {{"the window's method", {}}, {"the market model", {"--model", "dixon-coles", "--ou", "2.5:1.9:1.95"}}};
  for (const auto& run : runs) {
    SCOPED_TRACE(run.name);
    // The listed lines are the ones offered, so element 0 of totals and of handicaps is the line
    // to compare with. The total is written as a split line in the offer: 2/2.5 is the midpoint
    // 2.25.
    const json whole = JsonOf(With(With(run.model, {"--markets", "all", "--total-lines", "2.25", "--handicap-lines",
                                                    "-1.75", "--offer", "match:away:15", "--offer",
                                                    "totals:under:2/2.5:1.7", "--offer", "handicaps:home:-1.75:1.8",
                                                    "--kelly-fraction", "0.5", "--bankroll", "200"}),
                                    Odds));
    const json& markets = whole["markets"];
    const json& offers = whole["offers"];
    const double mass = MassOf(markets);
    const double fair = offers[0]["fair_price"].get<double>();
    EXPECT_NEAR(fair, markets["match"]["away"]["price"].get<double>() * mass, 1e-12 * fair);
    EXPECT_NEAR(offers[0]["edge"].get<double>(), 15 / fair - 1, 1e-12);
    const double q = 1 / fair;
    // The Kelly share is edge / (price - 1), and nothing when the edge is negative. With a fair
    // price of 12, q is 0.0833, the edge 15 / 12 - 1 = 0.25 and the share 0.25 / 14 = 0.0179, so
    // half of it on a bankroll of 200 stakes 1.79.
    const double kelly = std::max(0.0, (q * 15 - 1) / 14);
    EXPECT_NEAR(offers[0]["kelly"].get<double>(), kelly, 1e-12);
    // "kelly" is the full share; the fraction and the bankroll enter the stake alone.
    EXPECT_NEAR(offers[0]["stake"].get<double>(), kelly * 0.5 * 200, 1e-9);
    EXPECT_NEAR(offers[1]["fair_price"].get<double>(), markets["totals"][0]["under"]["price"].get<double>(), 1e-11);
    EXPECT_NEAR(offers[2]["fair_price"].get<double>(), markets["handicaps"][0]["home"]["price"].get<double>(), 1e-11);
    for (const json& offer : offers) {
      // A price above the fair one has an edge and a stake; below, neither.
      const bool value = offer["price"].get<double>() > offer["fair_price"].get<double>();
      EXPECT_EQ(offer["edge"].get<double>() > 0, value) << offer;
      EXPECT_EQ(offer["kelly"].get<double>() > 0, value) << offer;
    }
  }
}

// The offers of one match are staked together from one bankroll, so their
// shares (here 0.31 + 0.26 + 0.39 + 0.90 of the Kelly stake) are cut in
// proportion to stake the bankroll at most, as a backtest cuts a date's.
TEST(Offers, StakesAddingUpPastTheBankrollAreCutToIt) {
  const json offers = JsonOf(With({"--offer", "match:home:50", "--offer", "match:draw:50", "--offer",
                                   "match:away:50", "--offer", "totals:under:5.5:1.5", "--bankroll", "300"},
                                  {"2.9", "3.4", "2.38"}))["offers"];
  ASSERT_EQ(offers.size(), 4u);
  double kellies = 0, stakes = 0;
  for (const json& offer : offers) {
    kellies += offer["kelly"].get<double>();
    stakes += offer["stake"].get<double>();
  }
  // Without this the inputs could drift to shares that fit in the bankroll, and the cut would go
  // untested.
  ASSERT_GT(kellies, 1);
  EXPECT_NEAR(stakes, 300, 1e-9);
  for (const json& offer : offers) {
    // The reported shares stay uncut, so they still give the proportions: they add up to 1.86
    // here, and the home offer's 0.31 becomes 300 * 0.31 / 1.86 = 50.
    EXPECT_NEAR(offer["stake"].get<double>(), 300 * offer["kelly"].get<double>() / kellies, 1e-9) << offer;
  }
}

TEST(Offers, ThePriceIsReadInTheOddsFormat) {
  const json decimal = JsonOf(With({"--offer", "handicaps:away:-0.25:1.95", "--offer", "match:away:15"}, Odds));
  // Hong Kong prices are decimal ones less the stake: 1.95 is 0.95, 15 is 14 and the odds 1.22 are
  // 0.22. The handicap line -0.25 is no price and stays as it is. The offers must match exactly,
  // their "price" included, so JSON shows one price whichever format it was typed in.
  const json hongKong = JsonOf(With({"--odds-format", "hongkong", "--offer", "handicaps:away:-0.25:0.95", "--offer",
                                     "match:away:14", "0.22", "4.35", "11.29"},
                                    {}));
  EXPECT_EQ(hongKong["offers"], decimal["offers"]);
}

TEST(Offers, TextAddsABlockAfterTheReportInThePriceFormat) {
  const CliResult plain = RunCli(Odds);
  const CliResult result = RunCli(With({"--offer", "match:away:15", "--offer", "team_totals:away:over:0.5:2.5",
                                        "--price-format", "american"},
                                       Odds));
  ASSERT_EQ(result.status, 0) << result.err;
  // The reference run has the same price format, so the two runs differ in their offers alone.
  const CliResult american = RunCli(With({"--price-format", "american"}, Odds));
  // Must stop the test on failure: the substr below throws if the output is shorter than the
  // reference.
  ASSERT_EQ(result.out.substr(0, american.out.size()), american.out);
  const std::vector<std::string> added = Lines(result.out.substr(american.out.size()));
  ASSERT_EQ(added.size(), 4u);
  EXPECT_EQ(added[0], "------------------报价---------------------------");
  EXPECT_EQ(added[1].substr(0, 2), "  ");
  // American prices above even money are the win on a stake of 100: 15 gives 14 * 100 = +1400 and
  // 2.5 gives +150. A market without lines shows none after its side.
  EXPECT_TRUE(added[2].starts_with("  胜平负 客胜               +1400       ")) << added[2];
  EXPECT_TRUE(added[3].starts_with("  客队进球 大球 0.5         +150        ")) << added[3];
  // Default options leave the text as it was.
  EXPECT_EQ(plain.out.find("报价"), std::string::npos);
}

// Prices and bankrolls the readers take can still be absurd; their edge and
// stake then read with an exponent instead of hundreds of digits.
TEST(Offers, AnAbsurdPriceOrBankrollKeepsItsLineReadable) {
  // With a home probability q of about 0.7535, the edge is q * price - 1: 7.535e+307 at 1e308 and
  // 0.507 at 2. At so huge a price the Kelly share approaches q itself, hence 75.35, a stake from
  // 100 where no bankroll is given. At 2 the share equals the edge, hence 5.07e+299 of 1e300.
  const struct {
    std::vector<std::string> args;
    std::string edge, stake;
  } rows[] = {
      {{"--offer", "match:home:1e308"}, "+7.535e+307", "75.35"},
      {{"--offer", "match:home:2", "--bankroll", "1e300"}, "+0.5070", "5.07e+299"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.args[1]);
    const CliResult result = RunCli(With(row.args, Odds));
    ASSERT_EQ(result.status, 0) << result.err;
    const std::vector<std::string> lines = Lines(result.out);
    const std::string& offer = lines.back();
    EXPECT_LT(offer.size(), 120u) << offer;
    // The spaces on both sides make the whole column match, not a part of a longer number.
    EXPECT_NE(offer.find(" " + row.edge + " "), std::string::npos) << offer;
    EXPECT_TRUE(offer.ends_with(" " + row.stake)) << offer;
  }
}

TEST(Offers, AFailedRunPricesNoOffers) {
  // Calls RunCli directly because JsonOf expects status 0. The failed run still prints a JSON
  // document.
  const CliResult result = RunCli({"--format", "json", "--offer", "match:home:2", "3.1", "1.66", "5"});
  EXPECT_EQ(result.status, 1);
  EXPECT_TRUE(json::parse(result.out)["offers"].is_null());
}

TEST(Offers, BadOffersAreRefusedByName) {
  const std::string markets =
      "the markets are match, double_chance, draw_no_bet, both_score, odd_even, correct_score, winning_margin, "
      "totals, handicaps, team_totals";
  // The odds are left out of args and added in the loop; message is the full first error line
  // after the program's prefix.
  const struct {
    std::vector<std::string> args;
    std::string message;
  } rows[] = {
      {{"--offer", "corners:over:9.5:2"}, "--offer: 'corners' is not a market; " + markets},
      {{"--offer", "match:over:2"}, "--offer: 'over' is not a side of match; its sides are home, draw, away"},
      {{"--offer", "both_score:maybe:2"}, "--offer: 'maybe' is not a side of both_score; its sides are yes, no"},
      {{"--offer", "totals:over:1.95"}, "--offer: totals needs totals:SIDE:LINE:PRICE, not 'totals:over:1.95'"},
      {{"--offer", "match:home:0.5:2"}, "--offer: match needs match:SIDE:PRICE, not 'match:home:0.5:2'"},
      {{"--offer", "team_totals:home:1.5:2"},
       "--offer: team_totals needs team_totals:TEAM:SIDE:LINE:PRICE, not 'team_totals:home:1.5:2'"},
      {{"--offer", "totals:over:2.3:1.9"},
       "--offer: '2.3' is not a whole, half or quarter line such as 2.5, -0.75 or -0.5/1"},
      {{"--offer", "handicaps:home:-16:1.9"}, "--offer: '-16' is not a handicap from -15 to 15"},
      {{"--offer", "team_totals:home:over:15.5:2"}, "--offer: a team's goal line must be below 15, not '15.5'"},
      {{"--offer", "correct_score:21:9"}, "--offer: a correct score is HOME-AWAY such as 2-1, not '21'"},
      {{"--offer", "correct_score:16-0:9"},
       "--offer: a score's home goals must be a whole number from 0 to 15, not '16'"},
      {{"--offer", "winning_margin:-16:9"},
       "--offer: a winning margin must be a whole number from -15 to 15, not '-16'"},
      {{"--offer", "match:home:1"}, "--offer: '1' is not a price above 1"},
      {{"--odds-format", "malay", "--offer", "match:home:1.5"},
       "--offer: '1.5' is not a Malay price from -1 to 1 (not 0)"},
      {{"--kelly-fraction", "0.5"}, "--kelly-fraction needs --offer"},
      {{"--bankroll", "50"}, "--bankroll needs --offer"},
      {{"--offer", "match:home:2", "--kelly-fraction", "0"},
       "--kelly-fraction must be a number above 0 and at most 1, not '0'"},
      {{"--offer", "match:home:2", "--kelly-fraction", "1.5"},
       "--kelly-fraction must be a number above 0 and at most 1, not '1.5'"},
      {{"--offer", "match:home:2", "--bankroll", "0"}, "--bankroll must be a number above 0, not '0'"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.message);
    // The odds are read in the chosen format too, so the Malay row needs its own. They are the
    // same odds rounded: 1.22 is 0.22, and above 2 a price d becomes -1 / (d - 1), so 5.35 is
    // -0.23 and 12.29 is -0.09.
    const std::vector<std::string> odds =
        row.args.size() > 2 && row.args[1] == "malay" ? std::vector<std::string>{"0.22", "-0.23", "-0.09"} : Odds;
    const CliResult result = RunCli(With(row.args, odds));
    EXPECT_EQ(result.status, 2);
    // A refused offer stops the run before it prints a thing, unlike the failed run above, which
    // exits with 1 and still writes its JSON.
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(Lines(result.err).at(0), "rara-cli: error: " + row.message);
  }
  const CliResult batch = RunCli({"--batch", "-", "--offer", "match:home:2"}, "home,draw,away\n2,3,4\n");
  EXPECT_EQ(batch.status, 2);
  EXPECT_EQ(Lines(batch.err).at(0), "rara-cli: error: --offer is for one match, not --batch");
}

}  // namespace
