#include "engine/conversion.h"
#include "engine/conversion_trace.h"

#include "engine/expectation_fit.h"
#include "engine/line_ladder.h"
#include "engine/line_pricing.h"
#include "engine/line_report.h"
#include "engine/margin_removal.h"
#include "engine/number_text.h"

namespace {

// An odds text parsed and stored: NotANumber, or Overflow beyond a double.
double OddsValue(const std::string& text) { return StoreDouble(StrictFloat(text)); }

}  // namespace

void RunConversion(const ConversionRequest& request, ConversionResult& sink) {
  RunConversion(request, sink, nullptr);
}

void RunConversion(const ConversionRequest& request, ConversionResult& sink, ConversionTrace* trace) {
  const double home = OddsValue(request.homeOddsText);
  const double draw = OddsValue(request.drawOddsText);
  const double away = OddsValue(request.awayOddsText);

  const MarginResult margin = MarginRemoval(home, draw, away, sink);
  if (trace) trace->OnMargin(margin);
  const GoalExpectations goals = ExpectationFit(margin.probs, request.precision, trace);
  if (trace) trace->OnGoals(goals);

  const LineLadder ladder = BuildLineLadder(goals.home, goals.away);
  if (trace) trace->OnLadder(ladder);
  const OutcomeTable outcomes = TallyOutcomes(goals.home, goals.away, ladder);
  if (trace) trace->OnOutcomes(outcomes);
  PriceTable prices = PriceRungs(outcomes, ladder);
  if (trace) trace->OnPrices(prices);

  RankedTable ranked;
  for (Market market : Markets) RankMarket(prices, market, ranked);
  if (trace) trace->OnRanked(ranked);
  for (Market market : Markets) ReportMarket(ranked, market, request.totalWaterText, sink);
}
