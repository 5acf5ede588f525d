#pragma once

#include <string>

#include "engine/conversion.h"

// The probabilities the odds imply once the bookmaker's margin is taken out:
// S = 1 / (1/home + 1/draw + 1/away) is the return rate, and S / odds the
// probability of each outcome. Odds below 1 and negative odds pass through.

struct ImpliedProbs {
  double home = 0, draw = 0, away = 0;
};

struct MarginResult {
  double returnRate = 0;  // ReturnRate, S
  ImpliedProbs probs;
};

// The text shown for a rate: a whole percentage with a per-cent sign, made
// from RoundDigits(2, rate).
//   0.9191556771163358 -> "92%"   2 -> "200%"   -2 -> "-200%"
std::string RateText(double rate);

// Computes S and the three probabilities and delivers the four rate texts in
// the order return rate, home, draw, away. Throws DivisionByZero for an odds
// of 0 or reciprocals that add up to 0, and Overflow when S or a probability
// leaves the double range.
MarginResult MarginRemoval(double home, double draw, double away, ConversionResult& sink);
