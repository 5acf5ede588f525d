/*
 * Parses the three odds texts, fits the market model and carries its grid through ladder, pricing
 * and ranking into a report. RunMarketConversion hands RunModelStages to ReportOfStages, and the
 * stages fill that one report as they go, so their order decides what a failed run still holds.
 * RankModelLines ranks the lines of a finished fit without a report.
 */
#include "engine/market/market_conversion.h"

#include "engine/line_ladder.h"
#include "engine/line_pricing.h"
#include "engine/market/model_ladder.h"
#include "engine/number_text.h"
#include "engine/report_stages.h"

namespace {

double OddsValue(const std::string& text) { return StoreDouble(StrictFloat(text)); }

void ShowRates(const MarketModelResult& model, ConversionResult& sink) {
  sink.ShowReturnRate(RateText(model.returnRate));
  sink.ShowHomeRate(RateText(model.probs[0]));
  sink.ShowDrawRate(RateText(model.probs[1]));
  sink.ShowAwayRate(RateText(model.probs[2]));
}

void RunModelStages(const ConversionRequest& request, const MarketQuotes& quotes,
                    const MarketModelOptions& options, ConversionReport& report) {
  // Braced initialisers run left to right, so of several bad texts the home odds fail first, then
  // the draw.
  const MarketOdds odds{OddsValue(request.homeOddsText), OddsValue(request.drawOddsText),
                        OddsValue(request.awayOddsText), quotes.total, quotes.handicap};
  // The reference points into the report, so `report.model` must not be reset or emplaced again
  // while later stages read it.
  const MarketModelResult& model = report.model.emplace(RunMarketModel(odds, options));
  ReportSink sink(report);
  ShowRates(model, sink);
  report.margin = MarginResult{model.returnRate, {model.probs[0], model.probs[1], model.probs[2]}};
  const GoalExpectations goals = RoundedGoals(model);
  report.expectations = goals;

  const ModelLadderTally placed = ModelLadder(model.grid, goals);
  PriceRankAndReport(placed.ladder, placed.outcomes, request.totalWaterText, report);
}

}  // namespace

GoalExpectations RoundedGoals(const MarketModelResult& model) {
  return {RoundDigits(2, model.homeExpectation), RoundDigits(2, model.awayExpectation)};
}

RankedTable RankModelLines(const MarketModelResult& model) {
  const ModelLadderTally placed = ModelLadder(model.grid, RoundedGoals(model));
  PriceTable prices = PriceRungs(placed.outcomes, placed.ladder);
  RankedTable ranked;
  for (Market market : Markets) RankMarket(prices, market, ranked);
  return ranked;
}

ConversionReport RunMarketConversion(const ConversionRequest& request, const MarketQuotes& quotes,
                                     const MarketModelOptions& options) {
  return ReportOfStages(
      [&](ConversionReport& report) { RunModelStages(request, quotes, options, report); });
}
