#include "frontend/ratings/ratings_groups.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "frontend/ratings/ratings_pricing.h"

namespace {

// A double round robin of `teams` from day `first`, a match a day, the
// scores from a fixed pattern with every low score among them.
std::vector<ResultRow> League(const std::vector<std::string>& teams, int first, const std::string& group = "") {
  std::vector<ResultRow> rows;
  const int n = static_cast<int>(teams.size());
  for (int round = 0; round < 2; ++round) {
    for (int h = 0; h < n; ++h) {
      for (int a = 0; a < n; ++a) {
        if (h == a) continue;
        const int day = first + static_cast<int>(rows.size());
        rows.push_back({day, teams[h], teams[a], (h * 7 + a * 3 + round * 5) % 5 / (1 + h / 3),
                        (a * 5 + h + round * 3) % 4, group, static_cast<long long>(rows.size()) + 1});
      }
    }
  }
  return rows;
}

const std::vector<std::string> Six = {"A", "B", "C", "D", "E", "F"};

RatingsOptions Options(int until, double xi = 0.01) {
  RatingsOptions options;
  options.until = until;
  options.xi = xi;
  return options;
}

void ExpectSameFit(const RatingsGroup& a, const RatingsGroup& b) {
  ASSERT_EQ(a.teams.size(), b.teams.size());
  for (std::size_t t = 0; t < a.teams.size(); ++t) {
    EXPECT_EQ(a.teams[t].name, b.teams[t].name);
    EXPECT_NEAR(a.teams[t].attack, b.teams[t].attack, 1e-9);
    EXPECT_NEAR(a.teams[t].defence, b.teams[t].defence, 1e-9);
  }
  EXPECT_NEAR(a.strengths.rho, b.strengths.rho, 1e-9);
  EXPECT_NEAR(a.logLikelihood, b.logLikelihood, 1e-9);
}

// The known optimum of the likelihood on the Premier League's 2021-22 and
// 2022-23 seasons with ξ = 0.001 a day, −1536.7380, which a fit that stops
// early misses in the third decimal (−1536.7432); it holds for days counted
// to 2023-08-01.
TEST(FitResults, ReachesTheKnownOptimumOfTwoPremierLeagueSeasons) {
  const std::string path = RARA_MATCHES_CSV;
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "no data file at " << path;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  CsvReader reader(file);
  std::vector<ResultRow> e0;
  for (ResultRow& r : ReadResults(reader, "league")) {
    if (r.group == "E0" && r.day >= *DayOfDate("2021-07-01") && r.day < *DayOfDate("2023-07-01")) e0.push_back(r);
  }
  std::fclose(file);
  RatingsOptions options = Options(*DayOfDate("2023-08-01"), 0.001);
  options.byColumn = "league";
  const RatingsResult fit = FitResults(e0, options);
  ASSERT_EQ(fit.groups.size(), 1u);
  const RatingsGroup& g = fit.groups[0];
  EXPECT_EQ(g.matches, 760);
  EXPECT_EQ(g.teams.size(), 23u);
  EXPECT_TRUE(g.converged);
  EXPECT_NEAR(g.logLikelihood, -1536.7380, 5e-5);
}

TEST(FitResults, FitsOnlyTheMatchesBeforeTheDateWeightedByTheirAge) {
  const std::vector<ResultRow> rows = League(Six, 100);
  const int until = 150;  // of 60 matches, days 100 to 159
  const RatingsGroup g = FitResults(rows, Options(until)).groups[0];
  EXPECT_EQ(g.matches, 50);
  // The same fit, made by hand from the matches it should hold.
  std::vector<ResultMatch> matches;
  for (const ResultRow& r : rows) {
    if (r.day >= until) continue;
    const auto index = [&](const std::string& name) {
      for (std::size_t t = 0; t < g.teams.size(); ++t)
        if (g.teams[t].name == name) return static_cast<int>(t);
      return -1;
    };
    matches.push_back({index(r.home), index(r.away), r.homeGoals, r.awayGoals, std::exp(-0.01 * (until - r.day))});
  }
  EXPECT_NEAR(RatingsLogLikelihood(matches, g.strengths), g.logLikelihood, 1e-12);
  for (double gradient : RatingsGradient(matches, g.strengths)) EXPECT_LT(std::abs(gradient), 1e-7);
}

TEST(FitResults, NoResultOnOrAfterTheDateMovesTheFit) {
  std::vector<ResultRow> rows = League(Six, 100);
  const int until = 140;
  const RatingsResult before = FitResults(rows, Options(until));
  for (ResultRow& r : rows) {
    if (r.day < until) continue;
    r.homeGoals = 9;
    r.awayGoals = 0;
  }
  rows.push_back({until, "A", "New", 3, 3, "", 99});
  const RatingsResult after = FitResults(rows, Options(until));
  ExpectSameFit(before.groups[0], after.groups[0]);
  const FixturePrice a = PriceFixture(before, "A", "B", ""), b = PriceFixture(after, "A", "B", "");
  EXPECT_EQ(a.home, b.home);
  EXPECT_EQ(a.away, b.away);
}

TEST(FitResults, FitsTeamsThatNeverMetApart) {
  std::vector<ResultRow> rows = League(Six, 100);
  const std::vector<ResultRow> small = League({"P", "Q", "R", "S"}, 100);
  rows.insert(rows.end(), small.begin(), small.end());
  const RatingsResult fit = FitResults(rows, Options(1000));
  ASSERT_EQ(fit.groups.size(), 2u);
  // The group of more matches first, each fitted as if alone.
  EXPECT_EQ(fit.groups[0].key, (std::vector<std::pair<std::string, std::string>>{{"component", "1"}}));
  EXPECT_EQ(fit.groups[1].key, (std::vector<std::pair<std::string, std::string>>{{"component", "2"}}));
  ExpectSameFit(fit.groups[0], FitResults(League(Six, 100), Options(1000)).groups[0]);
  ExpectSameFit(fit.groups[1], FitResults(small, Options(1000)).groups[0]);
  EXPECT_THROW(PriceFixture(fit, "A", "P", ""), FixtureError);
}

TEST(FitResults, SplitsByTheColumnsValues) {
  std::vector<ResultRow> rows = League(Six, 100, "E0");
  const std::vector<ResultRow> other = League(Six, 100, "D1");
  rows.insert(rows.end(), other.begin(), other.end());
  RatingsOptions options = Options(1000);
  options.byColumn = "league";
  const RatingsResult fit = FitResults(rows, options);
  ASSERT_EQ(fit.groups.size(), 2u);
  EXPECT_EQ(fit.groups[0].key, (std::vector<std::pair<std::string, std::string>>{{"league", "E0"}}));
  EXPECT_EQ(fit.groups[1].byValue, "D1");
  EXPECT_EQ(PriceFixture(fit, "A", "B", "D1").group, &fit.groups[1]);
  // Without the column the rows are one split, whatever groups they carry.
  const RatingsResult whole = FitResults(rows, Options(1000));
  ASSERT_EQ(whole.groups.size(), 1u);
  EXPECT_EQ(whole.groups[0].matches, 120);
  EXPECT_EQ(whole.groups[0].byValue, "");
  try {
    PriceFixture(fit, "A", "B", "X9");
    ADD_FAILURE() << "no refusal";
  } catch (const FixtureError& error) {
    EXPECT_EQ(std::string(error.what()), "no results for 'X9'");
  }
}

TEST(FitResults, ListsTheTeamsStrongestFirst) {
  const RatingsGroup g = FitResults(League(Six, 100), Options(1000)).groups[0];
  for (std::size_t t = 0; t < g.teams.size(); ++t) {
    EXPECT_EQ(g.teams[t].attack, g.strengths.attack[t]);
    EXPECT_EQ(g.teams[t].defence, g.strengths.defence[t]);
    EXPECT_EQ(g.teams[t].matches, 20);
    if (t > 0) {
      EXPECT_GE(g.teams[t - 1].attack + g.teams[t - 1].defence, g.teams[t].attack + g.teams[t].defence);
    }
  }
}

// G joins 80 days after the group's first match and 320 days before the
// fit's date: it is the prior of a team the fit never saw. Without such a
// side the prior is the weakest quarter.
TEST(FitResults, PricesAnUnseenTeamFromItsGroupsPrior) {
  std::vector<ResultRow> rows = League(Six, 100);
  for (int i = 0; i < 6; ++i) {
    rows.push_back({180 + 2 * i, "G", Six[i], i % 3, 1, "", 0});
    rows.push_back({181 + 2 * i, Six[i], "G", 2, i % 2, "", 0});
  }
  const RatingsResult fit = FitResults(rows, Options(500));
  const RatingsGroup& g = fit.groups[0];
  EXPECT_EQ(g.prior.source, TeamPrior::Source::LaterSides);
  EXPECT_EQ(g.prior.sides, 1);
  std::size_t index = 0;
  while (g.teams[index].name != "G") ++index;
  EXPECT_EQ(g.prior.attack, g.teams[index].attack);
  const FixturePrice unseen = PriceFixture(fit, "Newcomer", "A", ""), known = PriceFixture(fit, "G", "A", "");
  EXPECT_TRUE(unseen.homePrior);
  EXPECT_FALSE(unseen.awayPrior);
  EXPECT_EQ(PriorFlag(unseen), "home");
  EXPECT_NEAR(unseen.home, known.home, 1e-15);
  EXPECT_NEAR(unseen.away, known.away, 1e-15);
  EXPECT_EQ(PriorFlag(PriceFixture(fit, "X", "Y", "")), "both");

  // Joined more than 400 days before the date, G says nothing of a side
  // that joins now.
  EXPECT_EQ(FitResults(rows, Options(580)).groups[0].prior.source, TeamPrior::Source::LaterSides);
  EXPECT_EQ(FitResults(rows, Options(581)).groups[0].prior.source, TeamPrior::Source::WeakestQuarter);

  const RatingsGroup plain = FitResults(League(Six, 100), Options(1000)).groups[0];
  EXPECT_EQ(plain.prior.source, TeamPrior::Source::WeakestQuarter);
  ASSERT_EQ(plain.prior.sides, 2);  // a quarter of six, rounded up
  EXPECT_NEAR(plain.prior.attack, (plain.teams[4].attack + plain.teams[5].attack) / 2, 1e-15);
  EXPECT_NEAR(plain.prior.defence, (plain.teams[4].defence + plain.teams[5].defence) / 2, 1e-15);
}

// A component too small to fit stays in its place with its reason; the
// rest is fitted as if alone, and the small one's sides are priced from the
// prior of the group that was fitted.
TEST(FitResults, SaysWhichGroupIsTooSmallToFitAndFitsTheRest) {
  std::vector<ResultRow> rows = League(Six, 100, "E0");
  rows.push_back({120, "Y", "Z", 1, 0, "E0", 0});
  RatingsOptions options = Options(1000);
  options.byColumn = "league";
  const RatingsResult fit = FitResults(rows, options);
  ASSERT_EQ(fit.groups.size(), 2u);
  EXPECT_EQ(fit.groups[0].notFitted, "");
  EXPECT_EQ(fit.groups[1].notFitted, "1 match cannot fit 2 teams: it takes at least 5");
  EXPECT_EQ(fit.groups[1].key,
            (std::vector<std::pair<std::string, std::string>>{{"league", "E0"}, {"component", "2"}}));
  EXPECT_TRUE(Partial(fit));
  EXPECT_NO_THROW(RequireSomeFit(fit));
  RatingsOptions alone = Options(1000);
  alone.byColumn = "league";
  const RatingsResult plain = FitResults(League(Six, 100, "E0"), alone);
  ExpectSameFit(fit.groups[0], plain.groups[0]);
  const FixturePrice price = PriceFixture(fit, "Y", "A", "E0");
  EXPECT_TRUE(price.homePrior);
  EXPECT_EQ(price.group, &fit.groups[0]);
  try {
    FitResults(rows, Options(50));
    ADD_FAILURE() << "no refusal";
  } catch (const ResultsError& error) {
    EXPECT_EQ(std::string(error.what()), "there are no results before 1970-02-20");
  }
}

TEST(FitResults, OneSplitTooSmallLeavesTheOthersFitted) {
  std::vector<ResultRow> rows = League(Six, 100, "E0");
  rows.push_back({120, "Y", "Z", 1, 0, "X1", 0});
  RatingsOptions options = Options(1000);
  options.byColumn = "league";
  const RatingsResult fit = FitResults(rows, options);
  ASSERT_EQ(fit.groups.size(), 2u);
  EXPECT_TRUE(fit.groups[0].converged);
  EXPECT_EQ(fit.groups[1].notFitted, "1 match cannot fit 2 teams: it takes at least 5");
  try {
    PriceFixture(fit, "Y", "Z", "X1");
    ADD_FAILURE() << "no refusal";
  } catch (const FixtureError& error) {
    EXPECT_EQ(std::string(error.what()), "no group of 'X1' could be fitted");
  }
  try {
    RequireSomeFit(FitResults(std::vector<ResultRow>{rows.back()}, Options(1000)));
    ADD_FAILURE() << "no refusal";
  } catch (const ResultsError& error) {
    EXPECT_EQ(std::string(error.what()), "1 match cannot fit 2 teams: it takes at least 5");
  }
}

// C never scores; D scored only against C, so without C it never scores
// and is set aside next: the rule runs until nothing changes, and the four left are fitted
// as they would be alone.
TEST(FitResults, SetsAsideSidesWithNoFiniteStrengthUntilNothingChanges) {
  std::vector<ResultRow> rows = League({"A", "B", "E", "F"}, 100);
  const std::vector<ResultRow> rest = rows;
  long long row = static_cast<long long>(rows.size());
  for (const char* other : {"A", "B", "E", "F"}) {
    rows.push_back({200, "C", other, 0, 1, "", ++row});
    rows.push_back({201, other, "D", 1, 0, "", ++row});
  }
  rows.push_back({202, "C", "D", 0, 2, "", ++row});
  const RatingsResult fit = FitResults(rows, Options(1000));
  ASSERT_EQ(fit.setAside.size(), 2u);
  EXPECT_EQ(fit.setAside[0].name, "C");
  EXPECT_EQ(fit.setAside[0].reason, SetAsideSide::Reason::NeverScored);
  EXPECT_EQ(fit.setAside[0].matches, 5);
  EXPECT_EQ(fit.setAside[1].name, "D");
  EXPECT_EQ(fit.setAside[1].reason, SetAsideSide::Reason::NeverScored);
  EXPECT_EQ(fit.setAside[1].matches, 5);
  ASSERT_EQ(fit.groups.size(), 1u);
  EXPECT_TRUE(fit.groups[0].converged);
  ExpectSameFit(fit.groups[0], FitResults(rest, Options(1000)).groups[0]);
  EXPECT_TRUE(PriceFixture(fit, "C", "D", "").homePrior);
}

// Components are numbered by matches, then by the first of their team
// names: the order of the rows changes nothing.
TEST(FitResults, NumbersComponentsWhateverTheOrderOfTheRows) {
  std::vector<ResultRow> rows = League({"P", "Q", "R"}, 100);
  const std::vector<ResultRow> other = League({"K", "L", "M"}, 100);
  rows.insert(rows.end(), other.begin(), other.end());
  std::vector<ResultRow> reversed(rows.rbegin(), rows.rend());
  for (const auto& order : {rows, reversed}) {
    const RatingsResult fit = FitResults(order, Options(1000));
    ASSERT_EQ(fit.groups.size(), 2u);
    EXPECT_EQ(fit.groups[0].key[0].second, "1");
    EXPECT_EQ(fit.groups[0].teams.size(), 3u);
    const auto& t = fit.groups[0].teams;
    EXPECT_TRUE(std::any_of(t.begin(), t.end(), [](const TeamRating& r) { return r.name == "K"; }));
  }
}

// ξ 100 a day makes every match but the last week's weigh 0 (e^(−100 · 7) is
// still above 0): said so, beside why the rest cannot be fitted.
TEST(FitResults, SaysWhenTheWeightsUnderflow) {
  const RatingsResult fit = FitResults(League(Six, 100), Options(160, 100));
  EXPECT_EQ(fit.weightless, 53);  // e^(−100 · 7) is still above 0
  EXPECT_EQ(fit.matches, 60);
  try {
    RequireSomeFit(fit);
    ADD_FAILURE() << "no refusal";
  } catch (const ResultsError& error) {
    EXPECT_EQ(std::string(error.what()),
              "53 of 60 matches weigh 0 (exp(-xi * days) underflows); 7 matches cannot fit 6 teams: it takes at least 13");
  }
}

TEST(PriceFixture, RefusesATeamPlayingItself) {
  const RatingsResult fit = FitResults(League(Six, 100), Options(1000));
  try {
    PriceFixture(fit, "A", "A", "");
    ADD_FAILURE() << "no refusal";
  } catch (const FixtureError& error) {
    EXPECT_EQ(std::string(error.what()), "'A' plays itself");
  }
}

TEST(FitResults, StartsFromAnEarlierFitToTheSameOptimum) {
  const std::vector<ResultRow> rows = League(Six, 100);
  const RatingsResult earlier = FitResults(rows, Options(140));
  const RatingsResult cold = FitResults(rows, Options(160)), warm = FitResults(rows, Options(160), earlier);
  ExpectSameFit(cold.groups[0], warm.groups[0]);
  EXPECT_LE(warm.groups[0].iterations, cold.groups[0].iterations);
}

}  // namespace
