/*
 * Turns decimal odds into a fitted score grid. RunMarketModel takes the margin out of the 1X2 odds
 * and of each quote, gathers the shares as targets, fits the expectations and ρ to them, then
 * builds the grid. The same targets serve the fit and the residuals, so both compare against the
 * same margin-free shares. Odds or lines that cannot be used throw before the fit starts.
 */
#include "engine/market/market_model.h"

#include <cmath>
#include <string>

#include "engine/market/market_fit.h"
#include "engine/number_text.h"

// Estimated by bench/market_accuracy.cpp --estimate-rho (see the header).
const double DefaultRho = -0.09;

namespace {

ConversionError BadQuote(const char* market, double line) {
  return ConversionError(ConversionErrorKind::InvalidOperation,
                         std::string(market) + " line " + FloatText(line) +
                             " is not a whole, half or quarter line within 15 goals");
}

// A quote's margin-free shares, by the same method as the 1X2 odds.
std::optional<TwoWayTarget> TargetOf(const std::optional<TwoWayQuote>& quote, Market market,
                                     MarginMethod method) {
  if (!quote) return std::nullopt;
  const char* name = market == Market::Total ? "over/under" : "handicap";
  // Four times a quarter line is whole: 2.25 gives 9 and passes, 2.3 gives about 9.2 and throws.
  // Only a total is refused below 0, as a handicap may have either sign.
  if (!std::isfinite(quote->line) || std::fmod(quote->line * 4, 1) != 0 || std::abs(quote->line) > 15 ||
      (market == Market::Total && quote->line < 0)) {
    throw BadQuote(name, quote->line);
  }
  const std::vector<double> shares = RemoveMargin(method, {quote->home, quote->away});
  return TwoWayTarget{market, quote->line, {shares[0], shares[1]}};
}

double CheckedRho(double rho, const FittedModel& model) {
  const RhoRange range = DixonColesRhoRange(model.lambda, model.mu);
  // The negated form also catches a NaN ρ, for which both comparisons are false.
  if (!(rho >= range.low && rho <= range.high)) {
    throw ConversionError(ConversionErrorKind::InvalidOperation,
                          "rho " + FloatText(rho) + " makes a score's probability negative for expectations " +
                              FloatText(model.lambda) + " and " + FloatText(model.mu));
  }
  return rho;
}

MarketResiduals ResidualsOf(const ScoreGrid& grid, const FitTargets& targets) {
  const ModelShares model = SharesOf(grid, targets);
  MarketResiduals residuals;
  for (int i = 0; i < 3; ++i) residuals.match[i] = model.values[i] - targets.match[i];
  // The quotes follow the three 1X2 shares in the order SharesOf writes them, so the handicap
  // starts at 5 behind a total and at 3 without one.
  int i = 3;
  if (targets.total) {
    residuals.total = {model.values[i] - targets.total->shares[0], model.values[i + 1] - targets.total->shares[1]};
    i += 2;
  }
  if (targets.handicap) {
    residuals.handicap = {model.values[i] - targets.handicap->shares[0],
                          model.values[i + 1] - targets.handicap->shares[1]};
  }
  return residuals;
}

}  // namespace

MarketModelResult RunMarketModel(const MarketOdds& odds, const MarketModelOptions& options) {
  MarketModelResult result;
  result.options = options;
  const std::vector<double> probs = RemoveMargin(options.margin, {odds.home, odds.draw, odds.away});
  // RemoveMargin has already refused odds not above 1, so nothing here divides by zero; odds of 2,
  // 4 and 5 give 1 / 0.95, about 1.053.
  result.returnRate = 1 / (1 / odds.home + 1 / odds.draw + 1 / odds.away);
  result.probs = {probs[0], probs[1], probs[2]};

  FitTargets targets;
  targets.match = result.probs;
  targets.total = TargetOf(odds.total, Market::Total, options.margin);
  targets.handicap = TargetOf(odds.handicap, Market::Handicap, options.margin);

  // ρ is free only for Dixon–Coles with no fixed value and something beyond
  // the 1X2 odds to fit it to.
  const bool dixonColes = options.model == ScoreModel::DixonColes;
  const bool rhoFree = dixonColes && !options.rho && (targets.total || targets.handicap);
  const double rho = !dixonColes ? 0 : options.rho.value_or(DefaultRho);
  const FittedModel model = FitMarketModel(targets, rho, rhoFree);

  result.homeExpectation = model.lambda;
  result.awayExpectation = model.mu;
  // The fit squashes a free ρ into its range, while a fixed one must be checked against the
  // expectations it ended with.
  result.rho = rhoFree ? model.rho : CheckedRho(model.rho, model);
  result.atBound = model.atBound;
  result.grid = DixonColesGrid(model.lambda, model.mu, result.rho);
  result.residuals = ResidualsOf(result.grid, targets);
  return result;
}
