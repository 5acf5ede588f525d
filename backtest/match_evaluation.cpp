#include "backtest/match_evaluation.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/conversion_error.h"
#include "engine/market/line_shares.h"
#include "engine/market/market_line.h"
#include "engine/market/offer_pricing.h"

namespace {

int OutcomeIndex(int homeGoals, int awayGoals) { return homeGoals > awayGoals ? 0 : homeGoals == awayGoals ? 1 : 2; }

// The model's shares at the line, or nothing for a grid with no score that
// settles it either way.
std::optional<SideShares> ModelShares(const MatchPrices& prices, Market market, double line) {
  try {
    return LineShares(prices.grid, market, line);
  } catch (const ConversionError&) {
    return std::nullopt;
  }
}

// The Kelly share of one side of a two-way quote on the method's grid: the
// same settlement as the bet's profit, over every score of the grid.
double KellyShare(const TwoWayQuote& quote, Market market, int side, const MatchPrices& prices) {
  Offer offer;
  offer.market = market == Market::Handicap ? MarketKind::Handicaps : MarketKind::Totals;
  const OfferSide sides[2][2] = {{OfferSide::Home, OfferSide::Away}, {OfferSide::Over, OfferSide::Under}};
  offer.side = sides[market == Market::Handicap ? 0 : 1][side];
  offer.line = quote.line;
  offer.price = side == 0 ? quote.home : quote.away;
  return KellyFraction(OfferOutcomes(prices.grid, offer));
}

// A market whose margin the method cannot take out, or that its grid cannot
// price, is left out.
MarketCheck CheckMarket(const TwoWayQuote& quote, Market market, const MatchPrices& prices, const MatchModel& model,
                        double edge, int homeGoals, int awayGoals, bool kelly) {
  MarketCheck check;
  const std::optional<double> marketShare = model.marginFreeShare(quote.home, quote.away);
  const std::optional<SideShares> shares = ModelShares(prices, market, quote.line);
  if (!marketShare || !shares) return check;
  check.quoted = true;
  check.marketShare = *marketShare;
  check.modelShare = shares->home;
  // A price of 2 pays 1 for a win, so the profit maps a result onto 0..1.
  check.firstResult = (SettleUnit(market, quote.line, Side::Home, 2, homeGoals, awayGoals) + 1) / 2;
  check.lineAgrees = market == Market::Handicap && prices.firstHandicapLine == quote.line;
  // A fair price is 1 / share; a side that cannot win has none to beat.
  const double modelShares[] = {shares->home, shares->away};
  const double marketPrices[] = {quote.home, quote.away};
  for (int side = 0; side < 2; ++side) {
    if (!(modelShares[side] > 0) || marketPrices[side] <= (1 / modelShares[side]) * (1 + edge)) continue;
    check.betProfit[side] =
        SettleUnit(market, quote.line, static_cast<Side>(side), marketPrices[side], homeGoals, awayGoals);
    if (kelly) check.betKelly[side] = KellyShare(quote, market, side, prices);
  }
  return check;
}

bool ProperProbabilities(const std::array<double, 3>& probs) {
  for (double p : probs) {
    if (!(p > 0 && p <= 1)) return false;
  }
  return true;
}

// Why a row cannot be checked whatever the method: no odds, or no result.
std::optional<std::string> MissingInput(const BacktestInput& input) {
  for (const std::string& odds : input.odds) {
    if (odds.empty()) return "no odds";
  }
  if (!input.goals) return "no result";
  return std::nullopt;
}

// The method's prices of the match; nothing, with `why` set, when its run
// fails or what it gives are not probabilities.
std::optional<MatchPrices> PriceMatch(const MatchQuotes& quotes, const MatchModel& model, std::string& why) {
  std::optional<MatchPrices> prices = model.price(quotes, why);
  if (prices && !ProperProbabilities(prices->probs)) {
    why = "probabilities outside 0 to 1";
    return std::nullopt;
  }
  return prices;
}

// The handicap and the total, each checked when quoted; false when Kelly
// stakes are asked for and the method's grid gives none.
bool CheckMarkets(MatchEvaluation& evaluation, const MatchQuotes& quotes, const MatchPrices& prices,
                  const MatchModel& model, double edge, int home, int away, bool kelly) {
  try {
    if (quotes.handicap) {
      evaluation.handicap = CheckMarket(*quotes.handicap, Market::Handicap, prices, model, edge, home, away, kelly);
    }
    if (quotes.total) {
      evaluation.total = CheckMarket(*quotes.total, Market::Total, prices, model, edge, home, away, kelly);
    }
  } catch (const ConversionError&) {
    // A Kelly share throws on a grid with a cell below 0 or not finite: a
    // stake from it would be no stake at all. Flat stakes ask for none.
    if (!kelly) throw;
    return false;
  }
  return true;
}

}  // namespace

MatchEvaluation EvaluateMatch(const BacktestInput& input, const MatchModel& model, double edge,
                              const MarketScoring* scoring, bool kelly) {
  MatchEvaluation evaluation;
  evaluation.key = input.key;
  evaluation.day = input.day;
  evaluation.skipped = MissingInput(input);
  if (evaluation.skipped) return evaluation;
  const MatchQuotes quotes{input.odds, input.handicap, input.total};
  std::string error;
  const std::optional<MatchPrices> prices = PriceMatch(quotes, model, error);
  if (!prices) {
    evaluation.skipped = error;
    return evaluation;
  }
  const auto [home, away] = *input.goals;
  evaluation.probs = prices->probs;
  evaluation.outcome = OutcomeIndex(home, away);
  if (!CheckMarkets(evaluation, quotes, *prices, model, edge, home, away, kelly)) {
    evaluation.skipped = "the method's grid has no Kelly stake";
    return evaluation;
  }
  if (scoring) evaluation.scores = ScoreMatch(prices->grid, *scoring, home, away);
  return evaluation;
}
