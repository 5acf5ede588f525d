#include "backtest/match_evaluation.h"

#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "engine/conversion_error.h"
#include "engine/market/line_shares.h"
#include "engine/market/market_line.h"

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
std::optional<TwoWayQuote> QuoteOf(const std::optional<std::array<std::string, 3>>& cells) {
  if (!cells) return std::nullopt;
  const auto line = LineFromText((*cells)[0]);
  const auto home = Price((*cells)[1]), away = Price((*cells)[2]);
  if (!line || !home || !away) return std::nullopt;
  return TwoWayQuote{*line, *home, *away};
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

// The model's shares at the line, or nothing for a grid with no score that
// settles it either way.
std::optional<SideShares> ModelShares(const MatchPrices& prices, Market market, double line) {
  try {
    return LineShares(prices.grid, market, line);
  } catch (const ConversionError&) {
    return std::nullopt;
  }
}

// A market whose margin the method cannot take out, or that its grid cannot
// price, is left out.
MarketCheck CheckMarket(const TwoWayQuote& quote, Market market, const MatchPrices& prices, const MatchModel& model,
                        double edge, int homeGoals, int awayGoals) {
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
    evaluation.handicap = CheckMarket(*quotes.handicap, Market::Handicap, *prices, model, edge, home, away);
  }
  if (quotes.total) evaluation.total = CheckMarket(*quotes.total, Market::Total, *prices, model, edge, home, away);
  return evaluation;
}
