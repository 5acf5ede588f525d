#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/market/model_grid.h"
#include "frontend/ratings/ratings_groups.h"

// A fixture priced from a fit: the expectations of its two sides, each from
// the side's fitted strengths or, for a side the fit never saw, from its
// group's prior (and flagged so).

struct FixturePrice {
  double home = 0, away = 0;  // λ and μ
  double rho = 0;
  bool homePrior = false, awayPrior = false;  // the side came from the prior
  const RatingsGroup* group = nullptr;        // the group it was priced in
};

// A fixture that cannot be priced; the message says why.
class FixtureError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The price of home v away, in the split of `byValue` (empty without --by).
// Throws FixtureError:
//   "Arsenal", "Arsenal"                    -> "'Arsenal' plays itself"
//   byValue "X9" with no result             -> "no results for 'X9'"
//   two known teams of groups that never met -> "'A' and 'B' never met, directly or through other teams"
// A fixture of two unseen teams is priced in the largest group of its split.
FixturePrice PriceFixture(const RatingsResult& fit, std::string_view home, std::string_view away,
                          std::string_view byValue);

// Why a side came from the prior, for the flag column: "" for neither,
// "home", "away" or "both".
std::string PriorFlag(const FixturePrice& price);

// The score grid of a priced fixture: DixonColesGrid(λ, μ, ρ).
ScoreGrid GridOf(const FixturePrice& price);
