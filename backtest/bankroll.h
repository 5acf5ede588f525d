#pragma once

#include <vector>

#include "engine/market/kelly.h"

// The bankroll of a backtest that stakes its value bets by Kelly: each bet
// gets its Kelly share of the bankroll as it stood before the bet's date,
// and the bankroll then moves by the profits of that date's bets. Bets of
// one date are staked from one bankroll, as a bettor who cannot bet
// tomorrow's winnings today, so their order within the date cannot matter.

// One value bet as the bankroll takes it.
struct StakedBet {
  int day = 0;        // the match's date, days since 1970-01-01
  double kelly = 0;   // KellyFraction of the bet on the method's grid
  double profit = 0;  // per unit staked: 0.9 a win at 1.9, -0.5 a half loss
};

// The bankroll after the bets of one date have settled.
struct BankrollDay {
  int day = 0;
  double bankroll = 0;
};

struct BankrollPath {
  double final = 0;
  // The largest fall from a peak (the start counts as one), as a share of
  // that peak: 0.25 for 120 down to 90.
  double maxDrawdown = 0;
  long long bets = 0;  // the bets staked above 0
  std::vector<BankrollDay> days;  // one per date with a bet, in date order
};

// The bankroll walked through `bets` in date order (a date's bets in the
// order given), each staked at kelly × staking.kellyFraction of it. A
// date's stakes together never exceed the bankroll: when their shares add
// up to more than 1, each is cut in proportion, since no one can stake
// money they do not have. So the bankroll never falls below 0; once it is
// 0 every later stake is 0 too. A bankroll that grows past the largest
// double stays infinite (the figures write it as an overflow) and its
// drawdown is the one it had before.
//   start 100, day 1: share 0.25 lost and 0.25 won at 1.5 -> 87.5
//   then day 2: share 0.6 and 0.6, both lost             -> 0 (each cut to 0.5), drawdown 1
BankrollPath WalkBankroll(const std::vector<StakedBet>& bets, const KellyStaking& staking);
