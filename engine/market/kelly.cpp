#include "engine/market/kelly.h"

#include <algorithm>
#include <cmath>

#include "engine/conversion_error.h"

namespace {

void CheckOutcomes(std::span<const SettlementOutcome> outcomes) {
  for (const SettlementOutcome& outcome : outcomes) {
    const bool probabilityOk = std::isfinite(outcome.probability) && outcome.probability >= 0;
    const bool netOk = std::isfinite(outcome.net) && outcome.net >= -1;
    if (!probabilityOk || !netOk) throw ConversionError::InvalidOperation();
  }
}

// The growth's first and second derivatives in f, up to the positive factor
// 1 / mass, which moves neither the root nor the sign.
struct Slope {
  double first = 0, second = 0;
};

Slope SlopeAt(std::span<const SettlementOutcome> outcomes, double f) {
  Slope slope;
  for (const SettlementOutcome& outcome : outcomes) {
    if (outcome.probability == 0) continue;
    const double wealth = 1 + f * outcome.net;
    slope.first += outcome.probability * outcome.net / wealth;
    slope.second -= outcome.probability * outcome.net * outcome.net / (wealth * wealth);
  }
  return slope;
}

bool LosesWholeStake(std::span<const SettlementOutcome> outcomes) {
  for (const SettlementOutcome& outcome : outcomes)
    if (outcome.probability > 0 && outcome.net == -1) return true;
  return false;
}

// The root of the growth's slope inside (low, high), where the slope is
// positive at low and negative (or −∞) at high. The slope falls all the way
// (the growth is concave), so a Newton step from the root's left never
// overshoots in exact arithmetic; the bracket catches rounding and the steep
// wall near a whole-stake loss, bisecting whenever a step leaves it.
double SlopeRoot(std::span<const SettlementOutcome> outcomes, double low, double high) {
  double f = low;
  for (int step = 0; step < 200 && high - low > 1e-16; ++step) {
    const Slope slope = SlopeAt(outcomes, f);
    if (slope.first == 0) return f;
    if (slope.first > 0) low = f; else high = f;
    double next = f - slope.first / slope.second;
    if (!(next > low && next < high)) next = low + (high - low) / 2;
    if (next == f) break;
    f = next;
  }
  return f;
}

}  // namespace

double KellyFraction(std::span<const SettlementOutcome> outcomes) {
  CheckOutcomes(outcomes);
  if (SlopeAt(outcomes, 0).first <= 0) return 0;
  // With no whole-stake loss the growth is finite up to the whole bankroll;
  // if it still rises there, stake it all and borrow nothing.
  if (!LosesWholeStake(outcomes) && SlopeAt(outcomes, 1).first >= 0) return 1;
  // A root within a rounding of 1 could land on 1 itself, which would stake
  // everything on a bet that can lose it all.
  return std::min(SlopeRoot(outcomes, 0, 1), std::nextafter(1.0, 0.0));
}

BankrollStakes StakesFromBankroll(std::span<const double> kellies, double kellyFraction, double bankroll) {
  double shares = 0;
  for (const double kelly : kellies) shares += kelly * kellyFraction;
  const double cut = shares > 1 ? 1 / shares : 1;
  BankrollStakes stakes;
  stakes.whole = shares >= 1;
  stakes.stakes.reserve(kellies.size());
  for (const double kelly : kellies) stakes.stakes.push_back(bankroll * kelly * kellyFraction * cut);
  return stakes;
}
