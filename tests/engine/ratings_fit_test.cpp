#include "engine/ratings/ratings_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// A league of six teams, each pair met twice at each ground; the scores come
// from a fixed pattern with every low score (0-0, 1-0, 0-1, 1-1) among them
// and the stronger indexes scoring less, so the teams differ.
std::vector<ResultMatch> SmallLeague() {
  std::vector<ResultMatch> matches;
  for (int round = 0; round < 2; ++round) {
    for (int h = 0; h < 6; ++h) {
      for (int a = 0; a < 6; ++a) {
        if (h == a) continue;
        const int homeGoals = (h * 7 + a * 3 + round * 5) % 5 / (1 + h / 3);
        const int awayGoals = (a * 5 + h + round * 3) % 4 / (1 + a / 4);
        matches.push_back({h, a, homeGoals, awayGoals, 1.0 - 0.1 * round});
      }
    }
  }
  return matches;
}

// Every parameter of θ = (attack, defence, home advantage, ρ) as the
// gradient lists them.
double& Parameter(TeamStrengths& s, std::size_t p) {
  const std::size_t n = s.attack.size();
  if (p < n) return s.attack[p];
  if (p < 2 * n) return s.defence[p - n];
  return p == 2 * n ? s.homeAdvantage : s.rho;
}

double MeanAttack(const TeamStrengths& s) {
  double sum = 0;
  for (double a : s.attack) sum += a;
  return sum / static_cast<double>(s.attack.size());
}

TEST(RatingsGradient, IsTheSlopeOfTheLikelihood) {
  const std::vector<ResultMatch> matches = SmallLeague();
  TeamStrengths s{{0.3, -0.1, 0.2, -0.4, 0.0, 0.1}, {0.1, 0.2, -0.3, 0.0, 0.4, -0.2}, 0.25, -0.08};
  const std::vector<double> gradient = RatingsGradient(matches, s);
  ASSERT_EQ(gradient.size(), 14u);
  for (std::size_t p = 0; p < gradient.size(); ++p) {
    SCOPED_TRACE(p);
    const double h = 1e-6;
    TeamStrengths up = s, down = s;
    Parameter(up, p) += h;
    Parameter(down, p) -= h;
    const double slope = (RatingsLogLikelihood(matches, up) - RatingsLogLikelihood(matches, down)) / (2 * h);
    EXPECT_NEAR(gradient[p], slope, 1e-6 * std::max(1.0, std::abs(slope)));
  }
}

TEST(FitRatings, EndsWhereTheGradientIsZeroAndNoStepRises) {
  const std::vector<ResultMatch> matches = SmallLeague();
  for (ScoreModel model : {ScoreModel::Poisson, ScoreModel::DixonColes}) {
    SCOPED_TRACE(model == ScoreModel::Poisson ? "poisson" : "dixon-coles");
    const RatingsFit fit = FitRatings(matches, 6, model);
    ASSERT_TRUE(fit.converged);
    std::vector<double> gradient = RatingsGradient(matches, fit.strengths);
    if (model == ScoreModel::Poisson) gradient.pop_back();  // ρ is held at 0
    for (double g : gradient) EXPECT_LT(std::abs(g), 1e-7);
    EXPECT_NEAR(MeanAttack(fit.strengths), 0, 1e-12);
    EXPECT_EQ(fit.logLikelihood, RatingsLogLikelihood(matches, fit.strengths));
    const std::size_t parameters = model == ScoreModel::Poisson ? 13 : 14;
    for (std::size_t p = 0; p < parameters; ++p) {
      for (double step : {-1e-4, 1e-4}) {
        TeamStrengths moved = fit.strengths;
        Parameter(moved, p) += step;
        EXPECT_LT(RatingsLogLikelihood(matches, moved), fit.logLikelihood) << "parameter " << p << " step " << step;
      }
    }
  }
}

// Poisson's score equations ask that each fixture's expected goals match
// its weighted mean goals; a league built so those means are exp(Xβ) for
// strengths β has β as its optimum. Per ordered pair: 1-0 weighted λ, 0-1
// weighted μ, 0-0 weighted 1 − λ − μ, so the mean home goals are λ and the
// mean away goals μ.
TEST(FitRatings, FindsTheStrengthsAPoissonLeagueWasBuiltFrom) {
  const TeamStrengths truth{{0.3, -0.1, 0.05, -0.25}, {1.2, 1.5, 1.35, 1.4}, 0.2, 0};
  std::vector<ResultMatch> matches;
  for (int h = 0; h < 4; ++h) {
    for (int a = 0; a < 4; ++a) {
      if (h == a) continue;
      const GoalExpectations e = ExpectationsOf(truth, h, a);
      ASSERT_LT(e.home + e.away, 1);
      matches.push_back({h, a, 1, 0, e.home});
      matches.push_back({h, a, 0, 1, e.away});
      matches.push_back({h, a, 0, 0, 1 - e.home - e.away});
    }
  }
  const RatingsFit fit = FitRatings(matches, 4, ScoreModel::Poisson);
  ASSERT_TRUE(fit.converged);
  for (int t = 0; t < 4; ++t) {
    SCOPED_TRACE(t);
    EXPECT_NEAR(fit.strengths.attack[t], truth.attack[t], 1e-9);
    EXPECT_NEAR(fit.strengths.defence[t], truth.defence[t], 1e-9);
  }
  EXPECT_NEAR(fit.strengths.homeAdvantage, truth.homeAdvantage, 1e-9);
  EXPECT_EQ(fit.strengths.rho, 0);
}

// Every home side wins 2-1 and loses 0-1 in turn: no team differs from
// another, so every attack is 0 and every defence the same, and the home
// and away expectations are the mean goals, 1 and 1.
TEST(FitRatings, GivesEqualTeamsEqualStrengths) {
  std::vector<ResultMatch> matches;
  for (int round = 0; round < 2; ++round) {
    for (int h = 0; h < 4; ++h) {
      for (int a = 0; a < 4; ++a) {
        if (h != a) matches.push_back({h, a, round == 0 ? 2 : 0, 1, 1});
      }
    }
  }
  const RatingsFit fit = FitRatings(matches, 4, ScoreModel::Poisson);
  ASSERT_TRUE(fit.converged);
  for (int t = 0; t < 4; ++t) {
    EXPECT_NEAR(fit.strengths.attack[t], 0, 1e-10);
    EXPECT_NEAR(fit.strengths.defence[t], fit.strengths.defence[0], 1e-10);
  }
  const GoalExpectations e = ExpectationsOf(fit.strengths, 1, 2);
  EXPECT_NEAR(e.home, 1, 1e-10);
  EXPECT_NEAR(e.away, 1, 1e-10);
}

TEST(FitRatings, ShiftingEveryStrengthChangesNoPrediction) {
  const std::vector<ResultMatch> matches = SmallLeague();
  const RatingsFit fit = FitRatings(matches, 6, ScoreModel::DixonColes);
  TeamStrengths shifted = fit.strengths;
  for (double& a : shifted.attack) a += 0.7;
  for (double& d : shifted.defence) d += 0.7;
  for (int h = 0; h < 6; ++h) {
    for (int a = 0; a < 6; ++a) {
      if (h == a) continue;
      const GoalExpectations before = ExpectationsOf(fit.strengths, h, a), after = ExpectationsOf(shifted, h, a);
      EXPECT_NEAR(after.home / before.home, 1, 1e-14);
      EXPECT_NEAR(after.away / before.away, 1, 1e-14);
    }
  }
  EXPECT_NEAR(RatingsLogLikelihood(matches, shifted), fit.logLikelihood, 1e-10);
  // A start that is shifted lands on the same fit, its mean attack 0 again.
  const RatingsFit again = FitRatings(matches, 6, ScoreModel::DixonColes, &shifted);
  ASSERT_TRUE(again.converged);
  for (int t = 0; t < 6; ++t) {
    EXPECT_NEAR(again.strengths.attack[t], fit.strengths.attack[t], 1e-9);
    EXPECT_NEAR(again.strengths.defence[t], fit.strengths.defence[t], 1e-9);
  }
  EXPECT_NEAR(again.strengths.rho, fit.strengths.rho, 1e-9);
}

// Team 5's matches weigh a millionth of the others', so its gradient is a
// millionth too; started from the optimum of the rest, with team 5 away from
// its own, the fit still takes it there: the next Newton step, not the
// gradient alone, decides when it is done.
TEST(FitRatings, TakesATeamOfLittleWeightToItsOptimumToo) {
  std::vector<ResultMatch> matches = SmallLeague();
  for (ResultMatch& m : matches) {
    if (m.home == 5 || m.away == 5) m.weight *= 1e-6;
  }
  const RatingsFit fit = FitRatings(matches, 6, ScoreModel::DixonColes);
  TeamStrengths start = fit.strengths;
  start.attack[5] += 0.5;
  start.defence[5] -= 0.5;
  const RatingsFit again = FitRatings(matches, 6, ScoreModel::DixonColes, &start);
  ASSERT_TRUE(again.converged);
  EXPECT_NEAR(again.strengths.attack[5], fit.strengths.attack[5], 1e-6);
  EXPECT_NEAR(again.strengths.defence[5], fit.strengths.defence[5], 1e-6);
}

TEST(FitRatings, LeavesAStartItCannotUse) {
  const std::vector<ResultMatch> matches = SmallLeague();
  const RatingsFit fit = FitRatings(matches, 6, ScoreModel::DixonColes);
  const TeamStrengths starts[] = {
      {std::vector<double>(6, std::nan("")), std::vector<double>(6, 0.0), 0, 0},
      {std::vector<double>(3, 0.0), std::vector<double>(3, 0.0), 0, 0},
      {std::vector<double>(6, 0.0), std::vector<double>(6, 0.0), std::numeric_limits<double>::infinity(), 0},
  };
  for (const TeamStrengths& start : starts) {
    const RatingsFit again = FitRatings(matches, 6, ScoreModel::DixonColes, &start);
    ASSERT_TRUE(again.converged);
    EXPECT_NEAR(again.logLikelihood, fit.logLikelihood, 1e-9);
  }
}

TEST(FitRatings, KeepsEveryCorrectionAboveZero) {
  // Many 0-0 draws pull ρ down; a start with ρ outside the region where
  // every τ is above 0 begins from ρ = 0 instead.
  std::vector<ResultMatch> matches = SmallLeague();
  for (ResultMatch& m : matches) {
    if ((m.home + m.away) % 3 == 0) m.homeGoals = m.awayGoals = 0;
  }
  TeamStrengths start{std::vector<double>(6, 0.0), std::vector<double>(6, 0.0), 0, 5};
  const RatingsFit fit = FitRatings(matches, 6, ScoreModel::DixonColes, &start);
  ASSERT_TRUE(fit.converged);
  EXPECT_TRUE(std::isfinite(fit.logLikelihood));
  EXPECT_LT(fit.strengths.rho, 1);
}

TEST(FitRatings, ATeamThatNeverScoresHasNoOptimum) {
  std::vector<ResultMatch> matches = SmallLeague();
  for (ResultMatch& m : matches) {
    if (m.home == 2) m.homeGoals = 0;
    if (m.away == 2) m.awayGoals = 0;
  }
  EXPECT_FALSE(FitRatings(matches, 6, ScoreModel::Poisson).converged);
}

TEST(FitRatings, RefusesWhatCannotBeFitted) {
  const struct {
    const char* name;
    std::vector<ResultMatch> matches;
    int teams;
    ScoreModel model;
    RatingsRefusal refusal;
    std::string message;
  } rows[] = {
      {"one team", {}, 1, ScoreModel::Poisson, RatingsRefusal::TooFewTeams,
       "a group of 1 team cannot be fitted: it needs two teams or more"},
      {"too many teams", {}, 1001, ScoreModel::Poisson, RatingsRefusal::TooManyTeams,
       "a group of 1001 teams is more than the 1000 one fit takes"},
      {"too few matches", {{0, 1, 1, 0, 1}, {1, 0, 2, 2, 1}, {0, 1, 0, 0, 1}}, 2, ScoreModel::DixonColes,
       RatingsRefusal::TooFewMatches, "3 matches cannot fit 2 teams: it takes at least 5"},
      {"weight 0 does not count", {{0, 1, 1, 0, 1}, {1, 0, 2, 2, 1}, {0, 1, 0, 0, 1}, {1, 0, 3, 1, 0}}, 2,
       ScoreModel::Poisson, RatingsRefusal::TooFewMatches, "3 matches cannot fit 2 teams: it takes at least 4"},
      {"plays itself", {{0, 1, 1, 0, 1}, {1, 1, 2, 2, 1}}, 2, ScoreModel::Poisson, RatingsRefusal::BadMatch,
       "match 2: team 1 plays itself"},
      {"unknown team", {{0, 3, 1, 0, 1}}, 3, ScoreModel::Poisson, RatingsRefusal::BadMatch,
       "match 1: a team index is not from 0 to 2"},
      {"negative goals", {{0, 1, -1, 0, 1}}, 2, ScoreModel::Poisson, RatingsRefusal::BadMatch,
       "match 1: goals below 0"},
      {"weight NaN", {{0, 1, 1, 0, std::nan("")}}, 2, ScoreModel::Poisson, RatingsRefusal::BadMatch,
       "match 1: a weight that is not a number of 0 or more"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    try {
      FitRatings(row.matches, row.teams, row.model);
      ADD_FAILURE() << "no refusal";
    } catch (const RatingsFitError& error) {
      EXPECT_EQ(error.refusal(), row.refusal);
      EXPECT_EQ(std::string(error.what()), row.message);
    }
  }
}

TEST(RatingsRhoRange, IsWhereEveryPairingsGridIsADistribution) {
  const struct {
    const char* name;
    TeamStrengths strengths;
    double low, high;
  } rows[] = {
      {"even sides", {{0, 0}, {0, 0}, 0, 0}, -1, 1},
      // max λ = e^(0.3 + 0.2 + 0.1), max λμ = e^(0.3 + 2 · 0.3) over a side against itself
      {"home advantage", {{0.2, -0.2}, {-0.1, 0.1}, 0.3, 0}, -std::exp(-0.6), std::exp(-0.9)},
      // μ beats λ where the home side plays at a disadvantage; λμ = e^(−0.3 + 0.6)
      {"home disadvantage", {{0.2, -0.2}, {-0.1, 0.1}, -0.3, 0}, -std::exp(-0.3), std::exp(-0.3)},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const RhoRange range = RatingsRhoRange(row.strengths);
    EXPECT_NEAR(range.low, row.low, 1e-15);
    EXPECT_NEAR(range.high, row.high, 1e-15);
  }
}

// Every factor of every grid of two teams (a team against itself too) is 0
// or more: every score of every fixture the fit can price has a probability.
void ExpectEveryPairingADistribution(const TeamStrengths& s) {
  const int n = static_cast<int>(s.attack.size());
  for (int h = 0; h < n; ++h) {
    for (int a = 0; a < n; ++a) {
      const GoalExpectations e = ExpectationsOf(s, h, a);
      EXPECT_GE(1 - e.home * e.away * s.rho, 0) << h << " v " << a;
      EXPECT_GE(1 + e.home * s.rho, 0) << h << " v " << a;
      EXPECT_GE(1 + e.away * s.rho, 0) << h << " v " << a;
      for (double cell : FixtureGrid(s, h, a).cells) EXPECT_GE(cell, 0) << h << " v " << a;
    }
  }
  EXPECT_GE(1 - s.rho, 0);
}

// No 1-0 or 0-1 ever, many 0-0 and 1-1: the likelihood rises without end as
// ρ falls (1 − λμρ and 1 − ρ grow, and no observed τ stops it), so the plain
// maximum does not exist.
std::vector<ResultMatch> LeagueWithoutOneNil() {
  std::vector<ResultMatch> matches = SmallLeague();
  for (ResultMatch& m : matches) {
    if (m.homeGoals + m.awayGoals == 1) m.homeGoals *= 2, m.awayGoals *= 2;
    if ((m.home + 2 * m.away) % 5 == 0) m.homeGoals = m.awayGoals = (m.home + m.away) % 2;
  }
  return matches;
}

TEST(FitRatings, HoldsRhoWhereEveryGridIsADistribution) {
  const std::vector<ResultMatch> matches = LeagueWithoutOneNil();
  const RatingsFit fit = FitRatings(matches, 6, ScoreModel::DixonColes);
  ASSERT_TRUE(fit.converged);
  EXPECT_TRUE(fit.rhoAtBound);
  const RhoRange range = RatingsRhoRange(fit.strengths);
  EXPECT_NEAR(fit.strengths.rho / range.low, 1, 1e-12);
  ExpectEveryPairingADistribution(fit.strengths);
  EXPECT_NEAR(MeanAttack(fit.strengths), 0, 1e-12);
  // The optimum within the region: no move of one parameter, ρ taken back
  // into the region where the move took it out, rises.
  for (std::size_t p = 0; p < 14; ++p) {
    for (double step : {-1e-4, 1e-4}) {
      TeamStrengths moved = fit.strengths;
      Parameter(moved, p) += step;
      moved.rho = std::max(moved.rho, RatingsRhoRange(moved).low);
      EXPECT_LE(RatingsLogLikelihood(matches, moved), fit.logLikelihood + 1e-12)
          << "parameter " << p << " step " << step;
    }
  }
}

TEST(FitRatings, AtTheEdgeAShiftOfEveryStrengthChangesNoPredictionNorTheFit) {
  const std::vector<ResultMatch> matches = LeagueWithoutOneNil();
  const RatingsFit fit = FitRatings(matches, 6, ScoreModel::DixonColes);
  TeamStrengths shifted = fit.strengths;
  for (double& a : shifted.attack) a += 0.7;
  for (double& d : shifted.defence) d += 0.7;
  const RhoRange before = RatingsRhoRange(fit.strengths), after = RatingsRhoRange(shifted);
  EXPECT_NEAR(after.low / before.low, 1, 1e-14);
  const RatingsFit again = FitRatings(matches, 6, ScoreModel::DixonColes, &shifted);
  ASSERT_TRUE(again.converged);
  EXPECT_TRUE(again.rhoAtBound);
  EXPECT_NEAR(again.logLikelihood, fit.logLikelihood, 1e-9);
  EXPECT_NEAR(again.strengths.rho, fit.strengths.rho, 1e-7);
}

// Inside the region nothing changes: the plain optimum, not at a bound.
TEST(FitRatings, InsideTheRegionIsThePlainOptimum) {
  const RatingsFit fit = FitRatings(SmallLeague(), 6, ScoreModel::DixonColes);
  ASSERT_TRUE(fit.converged);
  EXPECT_FALSE(fit.rhoAtBound);
  const RhoRange range = RatingsRhoRange(fit.strengths);
  EXPECT_GT(fit.strengths.rho, range.low);
  EXPECT_LT(fit.strengths.rho, range.high);
}

// A ring of 400 teams, each meeting its four nearest both ways: past the
// dense limit, solved sparse, to the same kind of optimum.
TEST(FitRatings, FitsAGroupOfHundredsOfTeamsToItsOptimum) {
  const int n = 400;
  std::vector<ResultMatch> matches;
  for (int h = 0; h < n; ++h) {
    for (int k : {1, 2, -1, -2}) {
      const int a = (h + k + n) % n;
      matches.push_back({h, a, (h * 7 + a * 3) % 5 % 3 + (h % 3 == 0), (a * 5 + h) % 4 % 3 + (a % 4 == 1), 1});
    }
  }
  const RatingsFit fit = FitRatings(matches, n, ScoreModel::DixonColes);
  ASSERT_TRUE(fit.converged);
  for (double g : RatingsGradient(matches, fit.strengths)) ASSERT_LT(std::abs(g), 1e-6);
  EXPECT_NEAR(MeanAttack(fit.strengths), 0, 1e-12);
  EXPECT_LT(fit.iterations, 30);
}

TEST(FixtureGrid, IsTheDixonColesGridOfTheExpectations) {
  const TeamStrengths s{{0.2, -0.2}, {0.1, -0.1}, 0.3, -0.05};
  const GoalExpectations e = ExpectationsOf(s, 0, 1);
  EXPECT_NEAR(e.home, std::exp(0.6), 1e-15);
  EXPECT_NEAR(e.away, std::exp(-0.3), 1e-15);
  const ScoreGrid grid = FixtureGrid(s, 0, 1), expected = DixonColesGrid(e.home, e.away, -0.05);
  for (std::size_t i = 0; i < grid.cells.size(); ++i) EXPECT_EQ(grid.cells[i], expected.cells[i]) << i;
}

}  // namespace
