#include "backtest/match_evaluation.h"

#include <charconv>
#include <cmath>

#include <fmt/format.h>

namespace {

std::optional<int> GoalsOf(const std::string& text) {
  int goals = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, goals);
  if (error != std::errc() || stop != end || goals < 0) return std::nullopt;
  return goals;
}

std::optional<double> Price(const std::string& text) {
  double price = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, price);
  if (error != std::errc() || stop != end || !std::isfinite(price) || price <= 1) return std::nullopt;
  return price;
}

// A market whose cells are all there and make sense; otherwise the match is
// checked without it.
std::optional<MarketQuote> QuoteOf(const std::optional<std::array<std::string, 3>>& cells) {
  if (!cells) return std::nullopt;
  double line = 0;
  const auto first = Price((*cells)[1]), second = Price((*cells)[2]);
  if (!LineOfLabel((*cells)[0], line) || !first || !second) return std::nullopt;
  return MarketQuote{line, *first, *second};
}

// Why the row cannot be a match of the backtest, or nothing.
std::optional<std::string> MissingInput(const BacktestInput& input) {
  for (const std::string& odds : input.odds) {
    if (odds.empty()) return "no odds";
  }
  for (const std::string& goals : input.goals) {
    if (goals.empty()) return "no result";
    if (!GoalsOf(goals)) return fmt::format("result '{}' is not a number of goals", goals);
  }
  return std::nullopt;
}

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
  if ((evaluation.skipped = MissingInput(input))) return evaluation;
  const MatchQuotes quotes{input.odds, QuoteOf(input.handicap), QuoteOf(input.total)};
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
  const int home = *GoalsOf(input.goals[0]), away = *GoalsOf(input.goals[1]);
  evaluation.probs = prices->probs;
  evaluation.outcome = OutcomeIndex(home, away);
  if (quotes.handicap) {
    evaluation.handicap = CheckMarket(*quotes.handicap, LineMarket::Handicap, *prices, model, edge, home, away);
  }
  if (quotes.total) evaluation.total = CheckMarket(*quotes.total, LineMarket::Total, *prices, model, edge, home, away);
  return evaluation;
}
