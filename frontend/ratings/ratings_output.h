#pragma once

#include <ostream>
#include <string>

#include "frontend/common/value_writer.h"
#include "frontend/ratings/ratings_groups.h"

// A fit as the front ends show it.
//
// JSON: {"model", "until", "xi", "groups": [{"key": {...}, "matches",
// "teams_count", "log_likelihood", "converged", "iterations",
// "home_advantage", "rho", "prior": {"attack", "defence", "basis", "sides"},
// "teams": [{"team", "attack", "defence", "matches", "goals_for",
// "goals_against"}]}]}, teams strongest first. A group whose ρ ended on an
// edge of its region has "at_bound": ["rho"] after "iterations"; a group
// not fitted has only {"key", "matches", "teams_count", "not_fitted",
// "teams": [{"team", "matches"}]}; and sides set aside are listed, when
// there are any, in "set_aside": [{(the --by column), "team", "matches",
// "reason"}].
//
// goals_for and goals_against are a team's expected goals a match against
// an average side (attack 0, the group's mean defence), half the matches at
// home and half away:
//   goals_for     = exp(attack − mean defence) · (1 + e^home_advantage) / 2
//   goals_against = exp(−defence) · (1 + e^home_advantage) / 2

struct ExpectedGoals {
  double scored = 0, conceded = 0;
};
ExpectedGoals AgainstAverage(const RatingsGroup& group, std::size_t team);

// "dixon-coles" or "poisson".
std::string ModelName(ScoreModel model);
// "never_scored", "never_conceded" or "no_weight".
std::string SetAsideName(SetAsideSide::Reason reason);
// "later_sides" or "weakest_quarter".
std::string PriorBasisName(TeamPrior::Source source);

// A count of sides for people.
//   1 -> "1 side"   3 -> "3 sides"
std::string SidesText(int sides);

void WriteRatings(ValueWriter& out, const RatingsResult& fit);

// A readable table per group: its key, matches, teams, log-likelihood and
// whether it converged, the home advantage and ρ, then the teams strongest
// first with their strengths and expected goals, and the prior.
void WriteRatingsText(const RatingsResult& fit, std::ostream& out);

// One CSV line per team: the --by column (when given), component, rank,
// team, attack, defence, matches, goals_for, goals_against, then the
// group's home_advantage, rho, log_likelihood and converged; and, when a
// group is at a bound or not fitted or a side set aside, a last column
// "note" saying so, with a line of empty figures for each side not fitted.
void WriteRatingsCsv(const RatingsResult& fit, std::ostream& out);
