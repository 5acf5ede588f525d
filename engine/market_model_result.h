#pragma once

#include <array>
#include <optional>

#include "engine/score_grid.h"

// What the market model (engine/market/) made of a match, as the plain values
// a run's report carries. They live apart from the model's fitting so that
// the report, and with it the window's own run, needs none of it.

// The ways to take the margin out of odds (engine/market/margin_methods.h).
enum class MarginMethod { Proportional, Additive, Power, OddsRatio, Shin };

// Independent Poisson scores, or Dixon–Coles with its low-score correction ρ
// (engine/market/model_grid.h).
enum class ScoreModel { Poisson, DixonColes };

struct MarketModelOptions {
  MarginMethod margin = MarginMethod::Proportional;
  ScoreModel model = ScoreModel::Poisson;
  // A fixed ρ (Dixon–Coles only). Empty: fitted when a two-way quote is
  // given, DefaultRho (engine/market/market_model.h) otherwise.
  std::optional<double> rho;
};

// Which fitted parameters ended at a bound of their range: an expectation at
// e^−30 or e^3 (the clamp that keeps a wild step finite) or, with a fixed ρ,
// within 2e-4 of its logarithm of where that ρ would take a cell of the grid
// below 0; a free ρ within 1e-4 of the range's width of that end. A fit
// that ends there is the best the model can do, not a match of the market,
// and only its residuals would show it otherwise.
struct ParametersAtBound {
  bool home = false, away = false, rho = false;

  bool any() const { return home || away || rho; }
};

// Model minus market, per share of a market (1X2: home, draw, away; two-way:
// home or over, away or under).
struct MarketResiduals {
  std::array<double, 3> match{};
  std::optional<std::array<double, 2>> total, handicap;
};

struct MarketModelResult {
  MarketModelOptions options;        // what the model was run with
  double returnRate = 0;             // 1 / Σ(1/odds) of the 1X2 odds, whatever the method
  std::array<double, 3> probs{};     // margin-free home, draw, away
  double homeExpectation = 0;        // λ, unrounded
  double awayExpectation = 0;        // μ, unrounded
  double rho = 0;                    // 0 for Poisson
  ParametersAtBound atBound;         // the fitted parameters that ended at a bound
  ScoreGrid grid;
  MarketResiduals residuals;
};
