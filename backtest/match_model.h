#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "engine/market/market_model.h"
#include "engine/market/model_grid.h"

// The one door through which the backtest asks a pricing method about a
// match: what it makes of the 1X2 odds (the margin-free probabilities, the
// score grid its lines are priced on, the first handicap line it reports) and
// how it takes the margin out of a two-way market's prices. Everything else
// the backtest does with those answers is the same for every method, so a new
// method is a new model here and nothing more.

// One match as a model sees it: the 1X2 odds as the texts the user gave,
// and the markets quoted for it, which a model may fit to.
struct MatchQuotes {
  std::array<std::string, 3> odds;  // home, draw, away
  std::optional<TwoWayQuote> handicap, total;  // as the market model takes them
};

struct MatchPrices {
  std::array<double, 3> probs{};  // home, draw, away, margin-free
  ScoreGrid grid;  // the scores its lines are priced on
  std::optional<double> firstHandicapLine;  // home view
};

// The settings of the method, as the command line names them.
struct ModelSettings {
  int precision = 3;
  std::string water = "3.9";
  // The market model (its margin method, score model and ρ) in place of the
  // calculator's own method, when set; it fits the 1X2 odds and the quoted
  // markets named below.
  std::optional<MarketModelOptions> market;
  bool fitTotal = false, fitHandicap = false;
};

class MatchModel {
 public:
  virtual ~MatchModel() = default;
  // The method's prices for one match, or nothing with `error` saying why
  // (the run's own message). Must be safe to call from several threads.
  virtual std::optional<MatchPrices> price(const MatchQuotes& quotes, std::string& error) const = 0;
  // The home (over) side's margin-free share of a two-way market, or nothing
  // when the method cannot take these prices.
  virtual std::optional<double> marginFreeShare(double homePrice, double awayPrice) const = 0;
};

// The calculator's own method (the conversion run of the window, with its
// rounded expectations' Poisson grid, and proportional margin removal), or
// the market model when `settings.market` is set.
std::unique_ptr<MatchModel> MakeModel(const ModelSettings& settings);

// The method in a few words, for a report.
//   {}                                      -> "the calculator's own, precision 3"
//   market {DixonColes}, fitTotal           -> "market model: dixon-coles, proportional margins, rho fitted, fitted to 1X2 and over/under"
std::string MethodDescription(const ModelSettings& settings);
