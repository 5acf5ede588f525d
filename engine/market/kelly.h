#pragma once

#include <span>
#include <vector>

// The Kelly stake of a bet: the share of the bankroll that maximises the
// expected logarithm of wealth after the bet settles. A bet on a two-way line
// settles in up to five ways (win, half win, push, half loss, loss); each is
// one outcome here, with the model's probability and the net return on one
// unit staked, so one function sizes a 1X2 side, a correct score and a
// quarter line alike.

// One way a bet settles: its probability (as the grid gives it; need not sum
// to 1 over the outcomes) and the profit per unit staked: a win at decimal
// price d pays d − 1, a half win (d − 1) / 2, a push 0, a half loss −1/2 and
// a loss −1.
struct SettlementOutcome {
  double probability = 0;
  double net = 0;
};

// The f in [0, 1] that maximises Σ p·log(1 + f·net) with the probabilities
// divided by their sum, so a grid's mass a hair below 1 does not change the
// stake. 0 when the edge Σ p·net is not positive (and when every probability
// is 0). Below 1 whenever an outcome with a probability loses the whole
// stake; 1 (the whole bankroll, never more) only when no outcome can lose it
// all and the growth still rises there. Throws InvalidOperation for a
// probability below 0 or not finite, or a net below −1 or not finite.
//   {0.6, +1}, {0.4, −1}                       -> 0.2  ((p·d − 1)/(d − 1) at d = 2)
//   {0.5, +1}, {0.25, −0.5}, {0.25, −1}        -> (7 − √33)/8 ≈ 0.1569 (−0.25 line at 2.0)
//   {0.5, +1}, {0.5, −1}                       -> 0    (no edge)
//   {0.95, +0.1}, {0.05, −0.5}                 -> 1    (nothing loses the whole stake)
double KellyFraction(std::span<const SettlementOutcome> outcomes);

// How much is staked on a bet: KellyFraction × kellyFraction × bankroll. A
// share of the whole Kelly stake (above 0, at most 1) trades growth for a
// smaller fall; the bankroll is what the stakes are shares of.
struct KellyStaking {
  double kellyFraction = 1;
  double bankroll = 100;
};

// The stakes of bets placed together from one bankroll, each
// kelly × kellyFraction × bankroll. No one stakes money they do not have:
// when the shares add up to more than 1, each is cut in proportion, and
// together they stake the whole bankroll. Every place that stakes several
// bets at once (a date of a backtest, the offers of one match) cuts them by
// this one rule.
//   shares 0.25, 0.25 of 100         -> 25, 25      (kept 50)
//   shares 0.6, 0.6 of 100           -> 50, 50      (whole)
//   shares 0.3 of 0                  -> 0
struct BankrollStakes {
  std::vector<double> stakes;
  // The shares reach 1: nothing is kept back, so what the bets return is
  // all the bankroll there is; bankroll − Σ stakes would leave the rounding
  // of the cut sum (1e-14 of 100) as money no one kept.
  bool whole = false;
};
BankrollStakes StakesFromBankroll(std::span<const double> kellies, double kellyFraction, double bankroll);
