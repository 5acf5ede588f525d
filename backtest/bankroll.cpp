#include "backtest/bankroll.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

// The bets in date order; a date's bets keep the order given.
std::vector<StakedBet> ByDate(std::vector<StakedBet> bets) {
  std::stable_sort(bets.begin(), bets.end(), [](const StakedBet& a, const StakedBet& b) { return a.day < b.day; });
  return bets;
}

// What one date's bets, from `first` up to `last`, do to `bankroll`.
double SettleDate(const StakedBet* first, const StakedBet* last, double bankroll, double kellyFraction,
                  long long& staked) {
  std::vector<double> kellies;
  for (const StakedBet* bet = first; bet != last; ++bet) kellies.push_back(bet->kelly);
  const BankrollStakes stakes = StakesFromBankroll(kellies, kellyFraction, bankroll);
  double profit = 0, returned = 0;
  for (std::size_t i = 0; i < stakes.stakes.size(); ++i) {
    const double stake = stakes.stakes[i];
    if (stake > 0) ++staked;
    profit += stake * first[i].profit;
    returned += stake * (1 + first[i].profit);
  }
  // A date that stakes the whole bankroll keeps nothing: what its bets
  // return is the bankroll, exactly 0 when they all lose.
  if (stakes.whole) return returned;
  // The stakes add up to less than the bankroll and no bet loses more
  // than its stake; below 0 is only the rounding of their sum.
  return std::max(0.0, bankroll + profit);
}

}  // namespace

BankrollPath WalkBankroll(const std::vector<StakedBet>& bets, const KellyStaking& staking) {
  const std::vector<StakedBet> sorted = ByDate(bets);
  BankrollPath path;
  double bankroll = staking.bankroll, peak = staking.bankroll;
  for (std::size_t start = 0, end = 0; start < sorted.size(); start = end) {
    while (end < sorted.size() && sorted[end].day == sorted[start].day) ++end;
    // Past the largest double a stake is infinite and its loss no number.
    if (std::isfinite(bankroll)) {
      bankroll = SettleDate(&sorted[start], sorted.data() + end, bankroll, staking.kellyFraction, path.bets);
    }
    path.days.push_back({sorted[start].day, bankroll});
    if (!std::isfinite(bankroll)) continue;
    peak = std::max(peak, bankroll);
    path.maxDrawdown = std::max(path.maxDrawdown, (peak - bankroll) / peak);
  }
  path.final = bankroll;
  return path;
}
