#include "engine/margin_removal.h"

#include "engine/number_text.h"

std::string RateText(double rate) {
  // RoundDigits leaves at most two decimals, so × 100 is a whole number of
  // per cent up to the last bits, which the 15-digit text drops.
  return FloatText(static_cast<Extended>(RoundDigits(2, rate)) * 100) + "%";
}

MarginResult MarginRemoval(double home, double draw, double away, ConversionResult& sink) {
  const Extended reciprocals = (Quotient(1, home) + Quotient(1, draw)) + Quotient(1, away);
  MarginResult result;
  result.returnRate = StoreDouble(Quotient(1, reciprocals));
  sink.ShowReturnRate(RateText(result.returnRate));

  // Each probability is divided from the stored S, and the very double that
  // is shown is the one the fit receives.
  const Extended s = result.returnRate;
  result.probs.home = StoreDouble(Quotient(s, home));
  sink.ShowHomeRate(RateText(result.probs.home));
  result.probs.draw = StoreDouble(Quotient(s, draw));
  sink.ShowDrawRate(RateText(result.probs.draw));
  result.probs.away = StoreDouble(Quotient(s, away));
  sink.ShowAwayRate(RateText(result.probs.away));
  return result;
}
