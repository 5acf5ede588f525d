#include "backtest/match_evaluation.h"

#include <cmath>

#include <fmt/format.h>

namespace {

int OutcomeIndex(int homeGoals, int awayGoals) { return homeGoals > awayGoals ? 0 : homeGoals == awayGoals ? 1 : 2; }

// A market whose margin the method cannot take out is left out.
MarketCheck CheckMarket(const MarketQuote& quote, LineMarket market, const MatchPrices& prices,
                        const MatchModel& model, double edge, int homeGoals, int awayGoals) {
  MarketCheck check;
  const std::optional<double> marketShare = model.marginFreeShare(quote.first, quote.second);
  if (!marketShare) return check;
  check.quoted = true;
  check.marketShare = *marketShare;
  const FairPrices fair = FairPricesAt(prices.grid, market, quote.line);
  check.modelShare = 1 / fair.first;
  // A price of 2 pays 1 for a win, so the profit maps a result onto 0..1.
  check.firstResult = (SettleUnit(market, quote.line, Side::First, 2, homeGoals, awayGoals) + 1) / 2;
  check.lineAgrees = market == LineMarket::Handicap && prices.firstHandicapLine == quote.line;
  const double fairPrices[] = {fair.first, fair.second};
  const double marketPrices[] = {quote.first, quote.second};
  for (int side = 0; side < 2; ++side) {
    if (!std::isfinite(fairPrices[side]) || marketPrices[side] <= fairPrices[side] * (1 + edge)) continue;
    check.betProfit[side] =
        SettleUnit(market, quote.line, static_cast<Side>(side), marketPrices[side], homeGoals, awayGoals);
  }
  return check;
}

bool ProperProbabilities(const std::array<double, 3>& probs) {
  for (double p : probs) {
    if (!(p > 0 && p <= 1)) return false;
  }
  return true;
}

}  // namespace

MatchEvaluation EvaluateMatch(const BacktestInput& input, const MatchModel& model, double edge) {
  MatchEvaluation evaluation;
  evaluation.key = input.key;
  for (const std::string& odds : input.odds) {
    if (odds.empty()) {
      evaluation.skipped = "no odds";
      return evaluation;
    }
  }
  if (!input.goals) {
    evaluation.skipped = "no result";
    return evaluation;
  }
  const MatchQuotes quotes{input.odds, input.handicap, input.total};
  std::string error;
  const std::optional<MatchPrices> prices = model.price(quotes, error);
  if (!prices) {
    evaluation.skipped = error;
    return evaluation;
  }
  if (!ProperProbabilities(prices->probs)) {
    evaluation.skipped = "probabilities outside 0 to 1";
    return evaluation;
  }
  const auto [home, away] = *input.goals;
  evaluation.probs = prices->probs;
  evaluation.outcome = OutcomeIndex(home, away);
  if (quotes.handicap) {
    evaluation.handicap = CheckMarket(*quotes.handicap, LineMarket::Handicap, *prices, model, edge, home, away);
  }
  if (quotes.total) evaluation.total = CheckMarket(*quotes.total, LineMarket::Total, *prices, model, edge, home, away);
  return evaluation;
}
