#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/market/model_grid.h"
#include "engine/ratings/ratings_fit.h"

// The walk forward: every match priced from team strengths fitted to the
// results that came strictly before its date, in its own group (a league),
// as a bettor could have priced it on the morning of the match. The group
// is refitted once per match date, each fit started from the one before, so
// a season of a league costs one Newton run of a few steps per match day.
//
// A side in its first weeks in the group (fewer than FirstWeeksMatches
// matches in the FirstWeeksDays before the date: a promoted side, or a side
// back after years away) has too few results for strengths of its own. It
// is priced from the group's prior, the mean of the sides that joined the
// group later than its first weeks, and its match is flagged so that its
// figures can be kept apart. Its results still enter the fit, once it has
// scored and conceded (before, its strength has no finite optimum): they
// say something of its opponents, and in a few weeks of itself.

constexpr int FirstWeeksMatches = 5;
constexpr int FirstWeeksDays = 365;

// One match as the walk sees it: the day it was played (days since
// 1970-01-01), its two teams, its result when it has one, and the group it
// is fitted in.
struct WalkMatch {
  int day = 0;
  std::string home, away;
  std::optional<std::array<int, 2>> goals;
  std::string group;
};

struct WalkSettings {
  double xi = 0;  // per day
  ScoreModel model = ScoreModel::DixonColes;
  // Asked between the steps of every fit, from the walk's threads at once.
  FitStop stop = {};
};

// The goal expectations the walk gave a match.
struct WalkExpectations {
  double home = 0, away = 0;  // λ and μ
  double rho = 0;
};

// What the walk made of one match: its expectations, or why it has none.
struct WalkPrice {
  std::optional<WalkExpectations> expectations;
  std::string error;
  bool newcomer = false;  // a side was priced from the prior
};

// The price of every match of `matches`, in their order, from the results
// before its day in its group. Groups are walked on `jobs` threads; the
// answer does not depend on how many. Never throws for data: a match whose
// group has too few earlier results to fit gets an error. Throws
// FitCancelled, once every thread has stopped, when `settings.stop` says so.
//   the first day of a group           -> error "too few earlier results in its group to fit"
//   a side with 4 matches in the year  -> priced from the prior, newcomer true
std::vector<WalkPrice> WalkForward(const std::vector<WalkMatch>& matches, const WalkSettings& settings, int jobs);
