#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/ratings/ratings_fit.h"
#include "frontend/common/csv_reader.h"
#include "frontend/ratings/ratings_groups.h"
#include "frontend/ratings/ratings_results.h"
#include "tests/cli/cli_process.h"

namespace {

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

std::vector<CsvRecord> ReadCsv(const std::string& path) {
  const File file(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!file) return {};
  CsvReader reader(file.get());
  std::vector<CsvRecord> records;
  for (CsvRecord record; reader.next(record);) records.push_back(std::move(record));
  return records;
}

constexpr std::size_t OddsColumn = 7;  // odds_home, then odds_draw and odds_away
constexpr std::size_t ResultColumns = 31;

// A season file passed as it is: every row comes out in order with its own
// columns, rows without odds fail as the window would with empty inputs, and
// any other failure is one of the engine's own arithmetic failures.
TEST(WholeDataFile, EveryMatchComesOutConvertedOrExplained) {
  const std::string input = RARA_MATCHES_CSV;
  if (!std::filesystem::exists(input)) GTEST_SKIP() << "no data file at " << input;
  const std::string output = testing::TempDir() + "rara_matches_out.csv";
  const CliResult result =
      RunCli({"--batch", input, "--columns", "odds_home,odds_draw,odds_away", "-j", "2", "-o", output});
  const std::vector<CsvRecord> in = ReadCsv(input), out = ReadCsv(output);
  std::remove(output.c_str());
  ASSERT_EQ(out.size(), in.size());
  const std::set<std::string> arithmetic = {"Floating point division by zero.",
                                            "Invalid floating point operation.", "Floating point overflow."};
  long long failed = 0, withoutOdds = 0;
  for (std::size_t r = 1; r < in.size(); ++r) {
    SCOPED_TRACE(r);
    ASSERT_EQ(out[r].size(), in[r].size() + ResultColumns);
    ASSERT_TRUE(std::equal(in[r].begin(), in[r].end(), out[r].begin()));
    const std::string& error = out[r].back();
    const bool noOdds = in[r][OddsColumn].empty() || in[r][OddsColumn + 1].empty() || in[r][OddsColumn + 2].empty();
    withoutOdds += noOdds;
    failed += !error.empty();
    if (noOdds) {
      EXPECT_EQ(error, "'' is not a valid floating point value.");
    } else if (!error.empty()) {
      EXPECT_TRUE(arithmetic.contains(error)) << error;
    } else {
      // ah1_home + ah1_away: the water 3.9, give or take the two roundings.
      const std::size_t ah1 = in[r].size() + 6;
      EXPECT_NEAR(std::stod(out[r][ah1 + 2]) + std::stod(out[r][ah1 + 3]), 3.9, 0.0101);
    }
  }
  EXPECT_GT(withoutOdds, 0);
  EXPECT_EQ(result.status, failed > 0 ? 1 : 0);
  EXPECT_TRUE(result.err.starts_with("rara-cli: " + std::to_string(failed) + " of " +
                                     std::to_string(in.size() - 1) + " rows failed:\n"))
      << result.err;
  std::printf("%lld of %zu rows failed, %lld of them without odds\n", failed, in.size() - 1, withoutOdds);
}

// The backtest of the whole file: the rows without odds and the runs that
// fail are the batch's, skipped and counted, as are the three rows whose
// handicap line -1.2 is no line a bet can be on; every other row is a match,
// and every match with quotes is checked against them.
TEST(WholeDataFile, BacktestCountsEveryRow) {
  const std::string input = RARA_MATCHES_CSV;
  if (!std::filesystem::exists(input)) GTEST_SKIP() << "no data file at " << input;
  const CliResult result = RunCli({"backtest", input, "--columns", "odds_home,odds_draw,odds_away", "--ah-columns",
                                   "ah_line,ah_home_price,ah_away_price", "--ou-columns", "over25_price,under25_price",
                                   "--by", "league", "--format", "json", "-j", "2"});
  // The skipped rows make it exit with 1; the figures are written all the same.
  ASSERT_EQ(result.status, 1) << result.err;
  EXPECT_EQ(result.err,
            "rara-cli: 74 of 37434 rows skipped:\n"
            "        49  no odds\n"
            "        22  Floating point division by zero.\n"
            "         3  column 'ah_line': '-1.2' is not a whole, half or quarter line such as 2.5, -0.75 or -0.5/1\n");
  const auto json = nlohmann::json::parse(result.out);
  EXPECT_EQ(json["all"]["rows"], 37434);
  EXPECT_EQ(json["all"]["matches"], 37434 - 74);
  EXPECT_EQ(json["groups"].size(), 5u);  // D1, E0, F1, I1, SP1
  // Of the 36,571 complete rows, each is quoted in both markets.
  EXPECT_GE(json["all"]["ah"]["matches"].get<long long>(), 36571);
  EXPECT_GE(json["all"]["ou"]["matches"].get<long long>(), 36571);
  const double agreement = json["all"]["ah"]["line_agreement"].get<double>();
  EXPECT_GT(agreement, 0.5);
  EXPECT_LT(agreement, 1);
}

}  // namespace

// The walk forward on the Premier League, held to what the leading Python
// library scores on 2023-24: RPS 0.1973 on the 306 matches of the sides it
// had seen in the two seasons before (all but Luton's and Sheffield
// United's), where rara must do no worse, and it prices all 380.
TEST(WholeDataFile, WalkForwardPricesAllOfE0In2023AndBeatsThePeer) {
  const std::string input = RARA_MATCHES_CSV;
  if (!std::filesystem::exists(input)) GTEST_SKIP() << "no data file at " << input;
  const std::vector<CsvRecord> records = ReadCsv(input);
  const std::string path = testing::TempDir() + "rara_e0_walk.csv";
  {
    const File file(std::fopen(path.c_str(), "wb"), std::fclose);
    ASSERT_TRUE(file);
    CsvRecord header = records.at(0);
    header.push_back("peer");
    std::fprintf(file.get(), "%s\n", CsvLine(header).c_str());
    for (std::size_t i = 1; i < records.size(); ++i) {
      CsvRecord row = records[i];
      if (row.at(0) != "E0") continue;
      const auto unseen = [](const std::string& team) { return team == "Luton" || team == "Sheffield United"; };
      row.push_back(row.at(1) != "2023-24" ? "-" : unseen(row.at(3)) || unseen(row.at(4)) ? "unseen" : "seen");
      std::fprintf(file.get(), "%s\n", CsvLine(row).c_str());
    }
  }
  const CliResult result = RunCli({"backtest", path, "--model", "ratings", "--columns", "odds_home,odds_draw,odds_away",
                                   "--by", "season,peer", "--format", "json", "-q"});
  std::remove(path.c_str());
  ASSERT_TRUE(result.status == 0 || result.status == 1) << result.err;
  const nlohmann::json figures = nlohmann::json::parse(result.out);
  int rows = 0, matches = 0;
  for (const nlohmann::json& group : figures["ratings"]["groups"]) {
    if (group["key"]["season"] != "2023-24") continue;
    rows += group["rows"].get<int>();
    matches += group["matches"].get<int>();
    if (group["key"]["peer"] != "seen") continue;
    EXPECT_EQ(group["matches"], 306);
    EXPECT_LE(group["markets"]["match"]["rps"].get<double>(), 0.1973);
  }
  EXPECT_EQ(rows, 380);
  EXPECT_EQ(matches, 380);
}

namespace {

// Every factor of the grid of every two sides of a group, the prior
// included, both ways, is 0 or more.
void ExpectEveryPairingADistribution(const RatingsGroup& g) {
  std::vector<std::pair<double, double>> sides;
  for (std::size_t t = 0; t < g.teams.size(); ++t) sides.emplace_back(g.strengths.attack[t], g.strengths.defence[t]);
  sides.emplace_back(g.prior.attack, g.prior.defence);
  const double rho = g.strengths.rho;
  for (const auto& [homeAttack, homeDefence] : sides) {
    for (const auto& [awayAttack, awayDefence] : sides) {
      const double lambda = std::exp(g.strengths.homeAdvantage + homeAttack - awayDefence);
      const double mu = std::exp(awayAttack - homeDefence);
      ASSERT_GE(1 - lambda * mu * rho, 0);
      ASSERT_GE(1 + lambda * rho, 0);
      ASSERT_GE(1 + mu * rho, 0);
    }
  }
  ASSERT_GE(1 - rho, 0);
}

}  // namespace

// Every league fitted at the start of every other season's first four
// weeks (when a side may not have scored yet and ρ has least to hold it)
// and mid-season: every group fitted converges, with every pairing a
// distribution.
TEST(WholeDataFile, EveryRatingsFitConvergesWithEveryGridADistribution) {
  const std::string input = RARA_MATCHES_CSV;
  if (!std::filesystem::exists(input)) GTEST_SKIP() << "no data file at " << input;
  const File file(std::fopen(input.c_str(), "rb"), std::fclose);
  ASSERT_TRUE(file);
  CsvReader reader(file.get());
  const std::vector<ResultRow> results = ReadResults(reader, "league");
  RatingsOptions options;
  options.byColumn = "league";
  int fitted = 0, atBound = 0;
  for (int year = 2003; year < 2024; year += 2) {
    const int start = *DayOfDate(std::to_string(year) + "-08-01");
    for (int until : {start + 21, start + 28, start + 35, start + 42, start + 60, start + 180}) {
      SCOPED_TRACE(DateOfDay(until));
      options.until = until;
      const RatingsResult fit = FitResults(results, options);
      for (const RatingsGroup& g : fit.groups) {
        if (!g.notFitted.empty()) continue;
        SCOPED_TRACE(g.byValue);
        ++fitted;
        atBound += g.rhoAtBound;
        EXPECT_TRUE(g.converged);
        ExpectEveryPairingADistribution(g);
      }
    }
  }
  EXPECT_GT(fitted, 250);
  EXPECT_GT(atBound, 0);  // the bound is met, not only the plain optimum
}

// One stray match of two sides that met nobody else is a component of its
// own, too small to fit: it is set aside and the league's walk goes on, as
// it would without it.
TEST(WholeDataFile, AStrayRowDoesNotStopTheWalk) {
  const std::string input = RARA_MATCHES_CSV;
  if (!std::filesystem::exists(input)) GTEST_SKIP() << "no data file at " << input;
  const std::vector<CsvRecord> records = ReadCsv(input);
  const std::string path = testing::TempDir() + "rara_stray_walk.csv";
  std::string csv = CsvLine(records.at(0)) + "\n";
  for (std::size_t i = 1; i < records.size(); ++i) {
    const CsvRecord& row = records[i];
    const bool kept = row.at(0) == "E0" && (row.at(1) == "2019-20" || row.at(1) == "2020-21" || row.at(1) == "2021-22");
    if (kept) csv += CsvLine(row) + "\n";
  }
  const auto skipped = [&](const std::string& text) {
    {
      const File file(std::fopen(path.c_str(), "wb"), std::fclose);
      std::fputs(text.c_str(), file.get());
    }
    const CliResult result = RunCli({"backtest", path, "--model", "ratings", "--columns",
                                     "odds_home,odds_draw,odds_away", "--format", "json", "-q"});
    std::remove(path.c_str());
    return nlohmann::json::parse(result.out)["ratings"]["all"]["skipped"].get<int>();
  };
  const int without = skipped(csv);
  const int with = skipped(csv + "E0,2021-22,2021-09-01,Stray FC,Other FC,1,1,2.0,3.0,4.0,,,,,\n");
  EXPECT_LT(without, 60);
  EXPECT_LE(with, without);
}
