#include "engine/poisson_model.h"

#include <cmath>

#include "engine/number_text.h"

double Factorial(int k) {
  double result = 1;
  for (int i = 1; i <= k; ++i) result = StoreDouble(static_cast<Extended>(result) * i);
  return result;
}

double PoissonProb(int k, Extended lambda) {
  const Extended power = WholePower(lambda, k);
  const Extended decay = CheckedExtended(std::exp(-lambda));
  const Extended t = CheckedExtended(decay * power);
  return StoreDouble(Quotient(t, Factorial(k)));
}

PoissonColumn PoissonColumnOf(double lambda) {
  PoissonColumn column;
  for (int k = 0; k < GoalCount; ++k) column[k] = PoissonProb(k, lambda);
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
