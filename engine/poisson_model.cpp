#include "engine/poisson_model.h"

#include <cmath>

#include "engine/number_text.h"

double Factorial(int k) {
  double result = 1;
  for (int i = 1; i <= k; ++i) result = StoreDouble(static_cast<Extended>(result) * i);
  return result;
}

namespace {

const std::array<double, GoalCount>& Factorials() {
  static const std::array<double, GoalCount> table = [] {
    std::array<double, GoalCount> factorials;
    for (int i = 0; i < GoalCount; ++i) factorials[i] = Factorial(i);
    return factorials;
  }();
  return table;
}

Extended Decay(Extended lambda) { return CheckedExtended(std::exp(-lambda)); }

// e^-λ λ^k / k! with e^-λ and λ^k already formed.
double PoissonTerm(Extended decay, Extended power, double factorial) {
  return StoreDouble(Quotient(CheckedExtended(decay * power), factorial));
}

// λ^0 .. λ^15 with the very products WholePower forms. It multiplies the
// squares λ, λ², λ⁴, λ⁸ into its result from the lowest set bit of k up, so
// λ^k is λ^(k less its top bit) times the square of that bit, each product
// rounded once: a column shares three squarings and fifteen products where
// sixteen separate powers took about sixty. A power that leaves the range
// fails as WholePower fails, with Overflow.
std::array<Extended, GoalCount> PowersOf(Extended lambda) {
  std::array<Extended, GoalCount> powers;
  powers.fill(0);  // WholePower(0, k) is +0, even for λ = −0
  powers[0] = 1;
  if (lambda == 0) return powers;
  Extended square = lambda;
  for (int bit = 1; bit < GoalCount; bit *= 2) {
    if (bit > 1) square = CheckedExtended(square * square);
    powers[bit] = square;
    for (int low = 1; low < bit && bit + low < GoalCount; ++low) powers[bit + low] = CheckedExtended(powers[low] * square);
  }
  return powers;
}

}  // namespace

double PoissonProb(int k, Extended lambda) {
  const Extended decay = Decay(lambda);
  const double factorial = k >= 0 && k < GoalCount ? Factorials()[k] : Factorial(k);
  return PoissonTerm(decay, WholePower(lambda, k), factorial);
}

PoissonColumn PoissonColumnOf(double lambda) {
  const Extended decay = Decay(lambda);
  const std::array<Extended, GoalCount> powers = PowersOf(lambda);
  const std::array<double, GoalCount>& factorials = Factorials();
  PoissonColumn column;
  for (int k = 0; k < GoalCount; ++k) column[k] = PoissonTerm(decay, powers[k], factorials[k]);
  return column;
}

PoissonColumn DoublePoissonColumn(double lambda) {
  static constexpr auto inverses = [] {
    std::array<double, GoalCount> table{};
    for (int k = 1; k < GoalCount; ++k) table[k] = 1.0 / k;
    return table;
  }();
  PoissonColumn p;
  p[0] = std::exp(-lambda);
  for (int k = 1; k < GoalCount; ++k) p[k] = p[k - 1] * (lambda * inverses[k]);
  return p;
}

Outcomes MatchOutcomes(const PoissonColumn& home, const PoissonColumn& away) {
  Outcomes sums;
  for (int a = 0; a < GoalCount; ++a) {
    for (int h = 0; h < GoalCount; ++h) {
      const double q = ScoreCell(home[h], away[a]);
      if (h > a) {
        sums.homeWin = AddCell(sums.homeWin, q);
      } else if (h == a) {
        sums.draw = AddCell(sums.draw, q);
      } else {
        sums.awayWin = AddCell(sums.awayWin, q);
      }
    }
  }
  return sums;
}

Outcomes MatchOutcomes(double x, double y) {
  return MatchOutcomes(PoissonColumnOf(x), PoissonColumnOf(y));
}
