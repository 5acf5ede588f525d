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
//   a split none of whose groups was fitted -> "no group of 'X9' could be fitted"
//   λ 11.69, μ 0.2                           -> as CheckGridMass
// A fixture of two unseen teams is priced in the largest group of its split
// that was fitted; a side set aside, or of a group not fitted, is priced
// from the prior like an unseen one.
FixturePrice PriceFixture(const RatingsResult& fit, std::string_view home, std::string_view away,
                          std::string_view byValue);

// The most probability a priced grid may leave past its last goal count,
// GoalLimit a side: λ about 6.6. The markets are priced from the grid as it
// is, not renormalised, so a grid short of more is refused, never priced.
constexpr double MissingMass = 1e-3;

// Throws FixtureError when the grid of λ, μ and ρ has a cell below 0 or
// holds less than 1 − MissingMass:
//   11.69, 0.2, -0.05 -> "the grid of expectations 11.69 and 0.2 holds only 0.9... of the probability up to 15 goals a side"
void CheckGridMass(double lambda, double mu, double rho);

// Why a side came from the prior, for the flag column: "" for neither,
// "home", "away" or "both".
std::string PriorFlag(const FixturePrice& price);

// The score grid of a priced fixture: DixonColesGrid(λ, μ, ρ).
ScoreGrid GridOf(const FixturePrice& price);
