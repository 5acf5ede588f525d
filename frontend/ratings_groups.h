#pragma once

#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/ratings/ratings_fit.h"
#include "frontend/ratings_results.h"

// Ratings fitted from results: the matches strictly before `until`, each
// weighted exp(−ξ · (until − day)) with days counted between dates, split
// first by the --by column's value, then into groups of teams that met,
// directly or through other teams (teams that never did cannot be compared
// and are fitted apart). Each group is one FitRatings.

// The ξ a run uses when none is given, per day: 0.0018, the best
// walk-forward ranked probability score on the seasons before 2019-20.
extern const double DefaultXi;

struct RatingsOptions {
  std::optional<int> until;  // a day number; empty: the day after the last result
  double xi = DefaultXi;
  ScoreModel model = ScoreModel::DixonColes;
  std::string byColumn;  // empty: one split
  // Asked between the fit's steps; the fit throws FitCancelled once it says
  // stop. No part of the answer: a result's copy is never asked again.
  FitStop stop = {};
};

struct TeamRating {
  std::string name;
  double attack = 0, defence = 0;
  int matches = 0;  // the team's matches in the fit
};

// The strengths a team the fit never saw is priced with, and where they
// come from: the mean of the sides that joined the group lately (in a
// league, the sides promoted in the last season), or, when no side did, the
// mean of the weakest quarter of the group.
struct TeamPrior {
  double attack = 0, defence = 0;
  enum class Source { LaterSides, WeakestQuarter } source = Source::LaterSides;
  int sides = 0;  // how many teams the mean is over
};

// A side joined a group lately when its first match in the fit came more
// than LaterSideDays after the group's first match and at most
// RecentSideDays before `until`. Sides promoted long ago have since become
// what they are, and say little of a side promoted now.
constexpr int LaterSideDays = 60;
constexpr int RecentSideDays = 400;

struct RatingsGroup {
  // What the group is: {"league", "E0"} for --by league, then
  // {"component", "2"} when the split holds teams that never met (the
  // groups numbered from 1, the most matches first).
  std::vector<std::pair<std::string, std::string>> key;
  std::string byValue;  // the --by column's value, empty without --by
  int matches = 0;
  // Strongest first: by attack + defence, the goal difference per match
  // against an average side, in log terms.
  std::vector<TeamRating> teams;
  // Indexed like `teams`.
  TeamStrengths strengths;
  double logLikelihood = 0;
  bool converged = false;
  int iterations = 0;
  TeamPrior prior;
};

struct RatingsResult {
  RatingsOptions options;
  int until = 0;  // the day used
  std::vector<RatingsGroup> groups;  // by --by value in order of first appearance, then by component
};

// The fit of `results` under `options`. Throws RatingsFitError (engine) for
// a group that cannot be fitted, the message naming the group,
// ResultsError when no result is before `until`, and FitCancelled when
// `options.stop` says stop.
//   E0 2021-22 and 2022-23, until 2023-08-01, ξ 0.001, Dixon–Coles
//     -> one group: 760 matches, 23 teams, log L −1536.7380
//   two leagues that share no team, no --by -> groups component 1 and 2
RatingsResult FitResults(std::span<const ResultRow> results, const RatingsOptions& options);

// The same, starting each group from the group of the same key in
// `previous` (a fit at an earlier date), for a walk that refits as the
// dates advance. Teams new since are started from the prior.
RatingsResult FitResults(std::span<const ResultRow> results, const RatingsOptions& options,
                         const RatingsResult& previous);
