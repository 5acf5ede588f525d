/*
 * Values one offered bet against a score grid. OfferReturn settles the bet at a single score as
 * net profit per unit staked, OfferOutcomes runs that over the whole grid and pools the mass by
 * net, and PriceOffer reduces the pooled list to a fair price, an edge and a Kelly fraction.
 */
#include "engine/market/offer_pricing.h"

#include <algorithm>

#include "engine/conversion_error.h"

namespace {

// Whether a side of the one-way markets wins at home-away; the draw no bet
// sides are answered by the caller, which pushes a draw.
bool OneWayWins(const Offer& offer, int home, int away) {
  const int total = home + away;
  switch (offer.side) {
    case OfferSide::Home: return home > away;
    case OfferSide::Draw: return home == away;
    case OfferSide::Away: return home < away;
    case OfferSide::HomeDraw: return home >= away;
    case OfferSide::HomeAway: return home != away;
    case OfferSide::DrawAway: return home <= away;
    case OfferSide::Yes: return home > 0 && away > 0;
    case OfferSide::No: return home == 0 || away == 0;
    case OfferSide::Odd: return total % 2 == 1;
    case OfferSide::Even: return total % 2 == 0;
    case OfferSide::Score: return home == offer.home && away == offer.away;
    // A margin offer keeps its goal difference in `home`, so −2 wins at 1-3.
    case OfferSide::Margin: return home - away == offer.home;
    default: return false;
  }
}

// OfferReturn calls this before it looks at the market, so one-way sides such as Draw also get an
// answer, which goes unused.
Side LineSide(OfferSide side) { return side == OfferSide::Home || side == OfferSide::Over ? Side::Home : Side::Away; }

}  // namespace

double OfferReturn(const Offer& offer, int home, int away) {
  const Side side = LineSide(offer.side);
  switch (offer.market) {
    case MarketKind::Handicaps: return SettleUnit(Market::Handicap, offer.line, side, offer.price, home, away);
    case MarketKind::Totals: return SettleUnit(Market::Total, offer.line, side, offer.price, home, away);
    case MarketKind::TeamTotals:
      // The team's own goals against 0 make the total: an away-team offer at 3-1 settles as 1-0.
      return SettleUnit(Market::Total, offer.line, side, offer.price, offer.team == Side::Home ? home : away, 0);
    case MarketKind::DrawNoBet:
      // Must come before OneWayWins, which would count a draw as lost.
      if (home == away) return 0;
      break;
    default: break;
  }
  return OneWayWins(offer, home, away) ? offer.price - 1 : -1;
}

std::vector<SettlementOutcome> OfferOutcomes(const ScoreGrid& grid, const Offer& offer) {
  std::vector<SettlementOutcome> outcomes;
  for (int away = 0; away <= GoalLimit; ++away) {
    for (int home = 0; home <= GoalLimit; ++home) {
      const double net = OfferReturn(offer, home, away);
      // Nets are matched exactly, and a score without mass still makes its entry, so a probability
      // can be 0.
      auto same = std::find_if(outcomes.begin(), outcomes.end(), [net](const SettlementOutcome& o) { return o.net == net; });
      if (same == outcomes.end()) same = outcomes.insert(outcomes.end(), {0, net});
      same->probability += grid.at(home, away);
    }
  }
  std::sort(outcomes.begin(), outcomes.end(), [](const auto& a, const auto& b) { return a.net > b.net; });
  return outcomes;
}

OfferPrice PriceOffer(const ScoreGrid& grid, const Offer& offer) {
  const std::vector<SettlementOutcome> outcomes = OfferOutcomes(grid, offer);
  // The expected profit is linear in the price: wins · (d − 1) + rest, with
  // `wins` the mass that is won (half of it on a half win) and `rest` what
  // the pushes and losses return.
  double mass = 0, expected = 0, wins = 0, rest = 0;
  for (const SettlementOutcome& outcome : outcomes) {
    mass += outcome.probability;
    expected += outcome.probability * outcome.net;
    // The ratio is 1 for a full win and 0.5 for a half: at 1.9, 0.45 / 0.9.
    if (outcome.net > 0) wins += outcome.probability * (outcome.net / (offer.price - 1));
    else rest += outcome.probability * outcome.net;
  }
  // Negated so that a NaN mass throws too.
  if (!(mass > 0)) throw ConversionError::InvalidOperation();
  OfferPrice price;
  // The price where wins · (d − 1) + rest is 0: wins 0.4 and rest −0.5 give 2.25.
  if (wins > 0) price.fairPrice = 1 - rest / wins;
  price.edge = expected / mass;
  price.kelly = KellyFraction(outcomes);
  return price;
}
