#include "frontend/ratings/walk_forward.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <random>

#include "frontend/ratings/ratings_groups.h"
#include "frontend/ratings/ratings_pricing.h"

namespace {

constexpr int FirstDay = 18000;
constexpr double Xi = 0.002;

// A league of eight sides over a few seasons, each a double round robin of
// one round a week (the circle method), with goals drawn from the
// Dixon–Coles-free Poisson of known strengths. After the first season the
// weakest side goes down and "Promoted" comes up. Drawn once with a fixed
// seed: the tests compare walks of the same matches, never figures.
struct League {
  std::vector<WalkMatch> matches;
};

std::vector<std::string> SidesOf(int season) {
  std::vector<std::string> sides = {"A", "B", "C", "D", "E", "F", "G", "H"};
  if (season > 0) sides.back() = "Promoted";
  return sides;
}

League MakeLeague(int seasons, const std::string& group = "", unsigned seed = 7) {
  std::mt19937 random(seed);
  League league;
  for (int season = 0; season < seasons; ++season) {
    const std::vector<std::string> sides = SidesOf(season);
    std::vector<int> order = {0, 1, 2, 3, 4, 5, 6, 7};
    for (int round = 0; round < 14; ++round) {
      const int day = FirstDay + season * 140 + round * 7;
      for (int k = 0; k < 4; ++k) {
        int home = order[k], away = order[7 - k];
        if (round >= 7) std::swap(home, away);
        std::poisson_distribution<int> homeGoals(std::exp(0.25 + 0.3 - 0.08 * home)),
            awayGoals(std::exp(0.3 - 0.08 * away));
        league.matches.push_back({day, sides[home], sides[away],
                                  std::array<int, 2>{homeGoals(random), awayGoals(random)}, group});
      }
      std::rotate(order.begin() + 1, order.end() - 1, order.end());
    }
  }
  return league;
}

std::uint64_t Bits(double value) { return std::bit_cast<std::uint64_t>(value); }

bool SamePrice(const WalkPrice& a, const WalkPrice& b) {
  if (a.error != b.error || a.newcomer != b.newcomer || a.expectations.has_value() != b.expectations.has_value()) {
    return false;
  }
  if (!a.expectations) return true;
  return Bits(a.expectations->home) == Bits(b.expectations->home) &&
         Bits(a.expectations->away) == Bits(b.expectations->away) &&
         Bits(a.expectations->rho) == Bits(b.expectations->rho);
}

std::vector<ResultRow> ResultsBefore(const std::vector<WalkMatch>& matches, int day) {
  std::vector<ResultRow> results;
  for (const WalkMatch& m : matches) {
    if (m.day < day && m.goals) results.push_back({m.day, m.home, m.away, (*m.goals)[0], (*m.goals)[1], "", 0});
  }
  return results;
}

TEST(WalkForward, ResultsFromADateOnMoveNoPriceBeforeIt) {
  const League league = MakeLeague(3);
  const int cut = FirstDay + 140 + 5 * 7;  // a match day of the second season
  std::vector<WalkMatch> changed = league.matches;
  for (WalkMatch& m : changed) {
    if (m.day >= cut) m.goals = std::array<int, 2>{(*m.goals)[1] + 3, (*m.goals)[0]};
  }
  // More matches after the cut, between sides already in the league.
  changed.push_back({cut + 2, "A", "B", std::array<int, 2>{0, 6}, ""});
  changed.push_back({cut + 3, "Promoted", "C", std::array<int, 2>{5, 0}, ""});
  const std::vector<WalkPrice> before = WalkForward(league.matches, {Xi}, 1);
  const std::vector<WalkPrice> after = WalkForward(changed, {Xi}, 1);
  std::size_t priced = 0, moved = 0;
  for (std::size_t i = 0; i < league.matches.size(); ++i) {
    SCOPED_TRACE(i);
    if (league.matches[i].day <= cut) {
      // Results on the cut's day itself are not before it either.
      EXPECT_TRUE(SamePrice(before[i], after[i]));
      priced += before[i].expectations ? 1 : 0;
    } else if (!SamePrice(before[i], after[i])) {
      ++moved;
    }
  }
  EXPECT_GT(priced, 50u);
  // The change is one the walk sees: the later prices do move.
  EXPECT_GT(moved, 0u);
}

TEST(WalkForward, EachPriceIsTheFitOfTheResultsBeforeItsDay) {
  const League league = MakeLeague(2);
  const std::vector<WalkPrice> prices = WalkForward(league.matches, {Xi}, 1);
  // Late in the second season every side has had its first weeks, so the
  // walk's fit on a day is the plain fit of every result before it, here
  // made from nothing rather than from the day before.
  for (const int round : {10, 13}) {
    const int day = FirstDay + 140 + round * 7;
    SCOPED_TRACE(day);
    RatingsOptions options;
    options.until = day;
    options.xi = Xi;
    const RatingsResult fit = FitResults(ResultsBefore(league.matches, day), options);
    ASSERT_TRUE(fit.groups.at(0).converged);
    for (std::size_t i = 0; i < league.matches.size(); ++i) {
      if (league.matches[i].day != day) continue;
      const FixturePrice direct = PriceFixture(fit, league.matches[i].home, league.matches[i].away, "");
      ASSERT_TRUE(prices[i].expectations) << prices[i].error;
      EXPECT_FALSE(prices[i].newcomer);
      EXPECT_NEAR(prices[i].expectations->home, direct.home, 1e-9 * direct.home);
      EXPECT_NEAR(prices[i].expectations->away, direct.away, 1e-9 * direct.away);
      EXPECT_NEAR(prices[i].expectations->rho, direct.rho, 1e-9);
    }
  }
}

TEST(WalkForward, ASideInItsFirstWeeksIsPricedFromThePriorAndFlagged) {
  const League league = MakeLeague(2);
  const std::vector<WalkPrice> prices = WalkForward(league.matches, {Xi}, 1);
  // The first day has nothing before it to fit.
  EXPECT_EQ(prices[0].error, "too few earlier results in its group to fit");
  EXPECT_FALSE(prices[0].expectations);
  int promotedPlayed = 0;
  for (std::size_t i = 0; i < league.matches.size(); ++i) {
    const WalkMatch& m = league.matches[i];
    if (m.day < FirstDay + 140) continue;  // the second season
    SCOPED_TRACE(m.home + " v " + m.away);
    const bool promoted = m.home == "Promoted" || m.away == "Promoted";
    ASSERT_TRUE(prices[i].expectations) << prices[i].error;
    EXPECT_EQ(prices[i].newcomer, promoted && promotedPlayed < FirstWeeksMatches);
    if (!promoted) continue;
    if (promotedPlayed++ >= FirstWeeksMatches) continue;
    // Its results are in the fit once it has scored and conceded, but it
    // is priced from the group's prior; its opponent from its strengths.
    std::vector<ResultRow> before = ResultsBefore(league.matches, m.day);
    bool scored = false, conceded = false;
    for (const ResultRow& r : before) {
      if (r.home == "Promoted") scored |= r.homeGoals > 0, conceded |= r.awayGoals > 0;
      if (r.away == "Promoted") scored |= r.awayGoals > 0, conceded |= r.homeGoals > 0;
    }
    if (!scored || !conceded) {
      std::erase_if(before, [](const ResultRow& r) { return r.home == "Promoted" || r.away == "Promoted"; });
    }
    RatingsOptions options;
    options.until = m.day;
    options.xi = Xi;
    const RatingsResult fit = FitResults(before, options);
    const RatingsGroup& group = fit.groups.at(0);
    const std::string& other = m.home == "Promoted" ? m.away : m.home;
    const auto side = std::find_if(group.teams.begin(), group.teams.end(), [&](const TeamRating& t) { return t.name == other; });
    ASSERT_NE(side, group.teams.end());
    const std::size_t t = static_cast<std::size_t>(side - group.teams.begin());
    const double ha = group.strengths.homeAdvantage, attack = group.strengths.attack[t], defence = group.strengths.defence[t];
    const double home = m.home == "Promoted" ? std::exp(ha + group.prior.attack - defence)
                                             : std::exp(ha + attack - group.prior.defence);
    const double away = m.home == "Promoted" ? std::exp(attack - group.prior.defence)
                                             : std::exp(group.prior.attack - defence);
    // A side of one or two results moves the likelihood little, so warm and
    // cold starts stop a few ulps of the gradient apart; a wrong choice of
    // data or prior would move the price by far more.
    EXPECT_NEAR(prices[i].expectations->home, home, 1e-7 * home);
    EXPECT_NEAR(prices[i].expectations->away, away, 1e-7 * away);
  }
  EXPECT_EQ(promotedPlayed, 14);
}

TEST(WalkForward, GroupsAreWalkedApartAndJobsChangeNothing) {
  std::vector<WalkMatch> both = MakeLeague(2, "X1", 3).matches;
  const std::vector<WalkMatch> other = MakeLeague(2, "Y1", 11).matches;
  both.insert(both.end(), other.begin(), other.end());
  const std::vector<WalkPrice> alone = WalkForward(other, {Xi}, 1);
  for (const int jobs : {1, 2, 4}) {
    SCOPED_TRACE(jobs);
    const std::vector<WalkPrice> prices = WalkForward(both, {Xi}, jobs);
    ASSERT_EQ(prices.size(), both.size());
    // The second league's matches are priced as if the first were not
    // there: the same side names mean other teams in another group.
    for (std::size_t i = 0; i < other.size(); ++i) EXPECT_TRUE(SamePrice(prices[both.size() - other.size() + i], alone[i]));
  }
}

}  // namespace
