#pragma once

#include <optional>
#include <vector>

#include "engine/market/kelly.h"
#include "engine/market/market_line.h"
#include "engine/market/markets.h"
#include "engine/score_grid.h"

// A book's price on one side of a market, held against a score grid: what
// the side is worth (its fair price), what the price returns on average
// (its edge) and the share of a bankroll to stake on it (Kelly). Every side
// settles on the final score as the report settles it: a push returns the
// stake, a quarter line puts half the stake on each line next to it, and a
// draw returns a draw-no-bet stake.

// The side of an offer, by the market's own words.
enum class OfferSide {
  Home, Draw, Away,                 // match; draw no bet and handicaps take Home and Away
  HomeDraw, HomeAway, DrawAway,     // double chance
  Yes, No,                          // both teams score
  Odd, Even,                        // the total's parity
  Score,                            // correct score: `home`-`away`
  Margin,                           // winning margin: home − away goals = `home`
  Over, Under,                      // totals, and team totals of `team`
};

struct Offer {
  MarketKind market = MarketKind::Match;
  OfferSide side = OfferSide::Home;
  Side team = Side::Home;  // team totals: whose goals
  int home = 0, away = 0;  // a correct score; a winning margin's difference in `home`
  double line = 0;         // totals, handicaps and team totals
  double price = 0;        // decimal, above 1
};

// One unit's profit on `offer` at its price when the match ends `home`-`away`.
//   match Home at 2.1, 2-1 -> 1.1   draw no bet Home at 1.5, 1-1 -> 0
//   handicaps Home −0.25 at 1.9, 1-1 -> −0.5   team totals Away Over 1.5 at 2.2, 0-2 -> 1.2
double OfferReturn(const Offer& offer, int home, int away);

// The ways the offer settles on `grid`: one outcome per distinct return,
// with the grid's mass on it, the largest return first.
std::vector<SettlementOutcome> OfferOutcomes(const ScoreGrid& grid, const Offer& offer);

struct OfferPrice {
  // The price at which the edge is 0; empty when the side wins on no score
  // of the grid. A one-way side's is mass / p: the grid's probabilities are
  // divided by its mass here, as for the edge, where the markets' 1 / p is
  // not, so the two differ by the hair the 15-goal cut leaves.
  std::optional<double> fairPrice;
  double edge = 0;   // Σ p·return / mass: the expected profit per unit staked
  double kelly = 0;  // KellyFraction of the outcomes
};

// The offer priced on `grid`. Throws InvalidOperation on a grid with no
// mass (nothing to divide by).
//   match Home at 2.1 on a grid with P(home) = 0.5 of mass 1 -> fair 2, edge 0.05, kelly 0.05/1.1
OfferPrice PriceOffer(const ScoreGrid& grid, const Offer& offer);
