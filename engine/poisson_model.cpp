#include "engine/poisson_model.h"

#include <cmath>

#include "engine/number_text.h"

double Factorial(int k) {
  double result = 1;
  for (int i = 1; i <= k; ++i) result = StoreDouble(static_cast<Extended>(result) * i);
  return result;
}

namespace {

// e^-λ λ^k / k! with e^-λ already formed: the column shares one exponential,
// which changes no bit since it is the same extended value every time.
double PoissonTerm(int k, Extended lambda, Extended decay) {
  static const std::array<double, GoalCount> factorials = [] {
    std::array<double, GoalCount> table;
    for (int i = 0; i < GoalCount; ++i) table[i] = Factorial(i);
    return table;
  }();
  const Extended power = WholePower(lambda, k);
  const Extended t = CheckedExtended(decay * power);
  const double factorial = k >= 0 && k < GoalCount ? factorials[k] : Factorial(k);
  return StoreDouble(Quotient(t, factorial));
}

Extended Decay(Extended lambda) { return CheckedExtended(std::exp(-lambda)); }

}  // namespace

double PoissonProb(int k, Extended lambda) { return PoissonTerm(k, lambda, Decay(lambda)); }

PoissonColumn PoissonColumnOf(double lambda) {
  const Extended decay = Decay(lambda);
  PoissonColumn column;
  for (int k = 0; k < GoalCount; ++k) column[k] = PoissonTerm(k, lambda, decay);
  return column;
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
