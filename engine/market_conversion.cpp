/*
 * Turns three odds texts and the two-way quotes into a fitted market model, then into ranked lines
 * for a sink. The model's grid keeps the unrounded expectations, while the line ladder is built
 * from rounded ones. RankModelLines repeats the run's path from model to ranking without sink or
 * trace, so a change to those steps belongs in both.
 */
#include "engine/market_conversion.h"

#include "engine/line_ladder.h"
#include "engine/line_pricing.h"
#include "engine/line_report.h"
#include "engine/number_text.h"

namespace {

double OddsValue(const std::string& text) { return StoreDouble(StrictFloat(text)); }

void ShowRates(const MarketModelResult& model, ConversionResult& sink) {
  sink.ShowReturnRate(RateText(model.returnRate));
  sink.ShowHomeRate(RateText(model.probs[0]));
  sink.ShowDrawRate(RateText(model.probs[1]));
  sink.ShowAwayRate(RateText(model.probs[2]));
}

}  // namespace

// Rounded to two digits, so 1.624 gives 1.62; both callers build their ladder from this, which
// keeps their lines the same.
GoalExpectations RoundedGoals(const MarketModelResult& model) {
  return {RoundDigits(2, model.homeExpectation), RoundDigits(2, model.awayExpectation)};
}

RankedTable RankModelLines(const MarketModelResult& model) {
  const GoalExpectations goals = RoundedGoals(model);
  const LineLadder ladder = BuildLineLadder(goals.home, goals.away);
  PriceTable prices = PriceRungs(TallyOutcomes(model.grid, ladder), ladder);
  RankedTable ranked;
  for (Market market : Markets) RankMarket(prices, market, ranked);
  return ranked;
}

MarketModelResult RunMarketConversion(const ConversionRequest& request, const MarketQuotes& quotes,
                                      const MarketModelOptions& options, ConversionResult& sink,
                                      ConversionTrace* trace) {
  // Braces evaluate left to right, so of several bad texts the home one fails first, before the
  // sink has shown anything.
  MarketOdds odds{OddsValue(request.homeOddsText), OddsValue(request.drawOddsText),
                  OddsValue(request.awayOddsText), quotes.total, quotes.handicap};
  const MarketModelResult model = RunMarketModel(odds, options);
  ShowRates(model, sink);
  if (trace) trace->OnMargin({model.returnRate, {model.probs[0], model.probs[1], model.probs[2]}});
  const GoalExpectations goals = RoundedGoals(model);
  if (trace) trace->OnGoals(goals);

  const LineLadder ladder = BuildLineLadder(goals.home, goals.away);
  if (trace) trace->OnLadder(ladder);
  const OutcomeTable outcomes = TallyOutcomes(model.grid, ladder);
  if (trace) trace->OnOutcomes(outcomes);
  PriceTable prices = PriceRungs(outcomes, ladder);
  if (trace) trace->OnPrices(prices);

  // All markets are ranked before the first is reported, so the trace gets the complete table.
  RankedTable ranked;
  for (Market market : Markets) RankMarket(prices, market, ranked);
  if (trace) trace->OnRanked(ranked);
  for (Market market : Markets) ReportMarket(ranked, market, request.totalWaterText, sink);
  return model;
}
