#include "engine/conversion.h"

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
  const double home = OddsValue(request.homeOddsText);
  const double draw = OddsValue(request.drawOddsText);
  const double away = OddsValue(request.awayOddsText);

  const MarginResult margin = MarginRemoval(home, draw, away, sink);
  const GoalExpectations goals = ExpectationFit(margin.probs, request.precision);

  const LineLadder ladder = BuildLineLadder(goals.home, goals.away);
  const OutcomeTable outcomes = TallyOutcomes(goals.home, goals.away, ladder);
  PriceTable prices = PriceRungs(outcomes, ladder);

  RankedTable ranked;
  for (Market market : Markets) RankMarket(prices, market, ranked);
  for (Market market : Markets) ReportMarket(ranked, market, request.totalWaterText, sink);
}
