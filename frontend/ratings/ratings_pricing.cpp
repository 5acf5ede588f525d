/*
 * Prices a fixture from a fit by finding the group its sides belong to, taking each side's
 * strengths or the group's prior, and turning them into two goal expectations. PriceFixture
 * narrows the fit to the fitted groups of one split value, picks the group, and lets CheckGridMass
 * refuse expectations whose score grid is unusable. Whatever cannot be priced leaves as a
 * FixtureError, so a returned price has passed the grid check.
 */
#include "frontend/ratings/ratings_pricing.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include <fmt/format.h>

#include "frontend/common/printable.h"

namespace {

struct Side {
  double attack = 0, defence = 0;
  bool prior = false;
};

// A group not fitted lists its teams but has no strengths to index, so it answers as if it did not
// hold the name.
std::optional<std::size_t> TeamIn(const RatingsGroup& group, std::string_view name) {
  if (!group.notFitted.empty()) return std::nullopt;
  for (std::size_t t = 0; t < group.teams.size(); ++t)
    if (group.teams[t].name == name) return t;
  return std::nullopt;
}

// The group of the split `byValue` that holds `name`, or nothing.
const RatingsGroup* GroupHolding(const std::vector<const RatingsGroup*>& groups, std::string_view name) {
  for (const RatingsGroup* g : groups)
    if (TeamIn(*g, name)) return g;
  return nullptr;
}

Side SideIn(const RatingsGroup& group, std::string_view name) {
  if (const auto t = TeamIn(group, name)) return {group.strengths.attack[*t], group.strengths.defence[*t], false};
  return {group.prior.attack, group.prior.defence, true};
}

}  // namespace

FixturePrice PriceFixture(const RatingsResult& fit, std::string_view home, std::string_view away,
                          std::string_view byValue) {
  if (home == away) throw FixtureError(fmt::format("'{}' plays itself", Printable(home, 40)));
  std::vector<const RatingsGroup*> split;
  // Tells a split value with no group at all from one whose groups all went unfitted, as the two
  // get different messages.
  bool results = false;
  for (const RatingsGroup& g : fit.groups) {
    if (g.byValue != byValue) continue;
    results = true;
    if (g.notFitted.empty()) split.push_back(&g);
  }
  if (!results) throw FixtureError(fmt::format("no results for '{}'", Printable(byValue, 40)));
  if (split.empty()) throw FixtureError(fmt::format("no group of '{}' could be fitted", Printable(byValue, 40)));
  const RatingsGroup* homeGroup = GroupHolding(split, home);
  const RatingsGroup* awayGroup = GroupHolding(split, away);
  if (homeGroup && awayGroup && homeGroup != awayGroup)
    throw FixtureError(fmt::format("'{}' and '{}' never met, directly or through other teams", Printable(home, 40),
                                   Printable(away, 40)));
  // Two unseen sides go to the split's first group, the one of most matches.
  const RatingsGroup& group = homeGroup ? *homeGroup : awayGroup ? *awayGroup : *split.front();
  const Side h = SideIn(group, home), a = SideIn(group, away);
  FixturePrice price;
  // With home advantage 0.25, home attack 0.3 and away defence 0.1 this is e^0.45, about 1.57
  // goals. Only the home side's exponent carries the advantage.
  price.home = std::exp(group.strengths.homeAdvantage + h.attack - a.defence);
  price.away = std::exp(a.attack - h.defence);
  price.rho = group.strengths.rho;
  price.homePrior = h.prior;
  price.awayPrior = a.prior;
  // Points into fit.groups, so the fit must outlive the price and its groups must not be moved
  // meanwhile.
  price.group = &group;
  CheckGridMass(price.home, price.away, price.rho);
  return price;
}

void CheckGridMass(double lambda, double mu, double rho) {
  const ScoreGrid grid = DixonColesGrid(lambda, mu, rho);
  double mass = 0, lowest = 0;
  for (double cell : grid.cells) {
    mass += cell;
    lowest = std::min(lowest, cell);
  }
  if (lowest < 0)
    throw FixtureError(fmt::format("the grid of expectations {:.4g} and {:.4g} with rho {:.4g} has a score below 0",
                                   lambda, mu, rho));
  // Written as a negated >= so that a mass that is not a number is refused too; a plain < would
  // let it through.
  if (!(mass >= 1 - MissingMass))
    throw FixtureError(fmt::format("the grid of expectations {:.4g} and {:.4g} holds only {:.4f} of the probability "
                                   "up to {} goals a side",
                                   lambda, mu, mass, GoalLimit));
}

std::string PriorFlag(const FixturePrice& price) {
  if (price.homePrior && price.awayPrior) return "both";
  if (price.homePrior) return "home";
  if (price.awayPrior) return "away";
  return "";
}

ScoreGrid GridOf(const FixturePrice& price) { return DixonColesGrid(price.home, price.away, price.rho); }
