#pragma once

#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/ratings/ratings_fit.h"
#include "frontend/ratings/ratings_results.h"

// Ratings fitted from results: the matches strictly before `until`, each
// weighted exp(−ξ · (until − day)) with days counted between dates, split
// first by the --by column's value, then into groups of teams that met,
// directly or through other teams (teams that never did cannot be compared
// and are fitted apart). Each group is one FitRatings.
//
// A side or a component the fit cannot take never sinks the rest. Within
// each split, over the matches of weight above 0, until nothing changes:
//   1. a component of fewer matches than it has parameters (2 per team, and
//      ρ) is not fitted: it stays in the result in its place, with its
//      reason, and its sides are priced from the prior;
//   2. a side that never scored, or never conceded, has no finite strength:
//      it is set aside with its matches, and priced from the prior.
// A side whose matches all weigh 0 (exp(−ξ · days) underflows) is set aside
// first. The rest is fitted exactly as it would be alone.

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
  bool rhoAtBound = false;  // ρ ended on an edge of its region (RatingsRhoRange)
  int iterations = 0;
  TeamPrior prior;
  // Why the group was not fitted, empty when it was. A group not fitted has
  // its teams' names and matches, no strengths, and prices nothing.
  std::string notFitted;
};

// A side set aside from its split's fit, priced from its group's prior.
struct SetAsideSide {
  enum class Reason {
    NoWeight,       // every match of it weighs 0: exp(−ξ · days) underflows
    NeverScored,    // among the matches still in, no goal for
    NeverConceded,  // among the matches still in, no goal against
  };
  std::string byValue, name;
  Reason reason = Reason::NeverScored;
  int matches = 0;  // its matches in the split
};

struct RatingsResult {
  RatingsOptions options;
  int until = 0;  // the day used
  std::vector<RatingsGroup> groups;  // by --by value in order of first appearance, then by component
  std::vector<SetAsideSide> setAside;
  int matches = 0;     // the results before `until`
  int weightless = 0;  // of them, the ones whose weight underflows to 0
};

// The fit of `results` under `options`. A group that cannot be fitted is in
// the result with its reason (notFitted). Throws ResultsError when no
// result is before `until`, and FitCancelled when `options.stop` says stop.
//   E0 2021-22 and 2022-23, until 2023-08-01, ξ 0.001, Dixon–Coles
//     -> one group: 760 matches, 23 teams, log L −1536.7380
//   two leagues that share no team, no --by -> groups component 1 and 2
RatingsResult FitResults(std::span<const ResultRow> results, const RatingsOptions& options);

// The same, starting each group from the group of the same key in
// `previous` (a fit at an earlier date), for a walk that refits as the
// dates advance. Teams new since are started from the prior.
RatingsResult FitResults(std::span<const ResultRow> results, const RatingsOptions& options,
                         const RatingsResult& previous);

// Whether anything was left out: a group not fitted or a side set aside.
bool Partial(const RatingsResult& fit);

// Throws ResultsError when no group of `fit` was fitted, saying why:
//   one match of A v B         -> "1 match cannot fit 2 teams: it takes at least 5"
//   --xi 100 over 60 days      -> "53 of 60 matches weigh 0 (exp(-xi * days) underflows); 7 matches cannot fit 6 teams: ..."
void RequireSomeFit(const RatingsResult& fit);

// Why a side was set aside, in words: "never scored", "never conceded",
// "its matches weigh 0".
std::string SetAsideText(SetAsideSide::Reason reason);
