/*
 * Runs one match through the engine and packs the request, the report and the user's message into
 * a MatchRun. Both RunMatch forms end in Shown, so a failure is worded in one place. RunOneMatch
 * picks between them from the checked options, then adds markets and offers worked out from the
 * finished report.
 */
#include "frontend/match/match_run.h"

#include "frontend/match/match_options.h"

const char* LevelOutcomeName(LevelOutcome outcome) {
  switch (outcome) {
    case LevelOutcome::Passed: return "passed";
    case LevelOutcome::Accepted: return "accepted";
    case LevelOutcome::Repeated: return "repeated";
  }
  // Reached only by a value outside the enumerators.
  return "?";
}

namespace {

MatchRun Shown(const ConversionRequest& request, ConversionReport report) {
  MatchRun run{request, std::move(report), std::nullopt, std::nullopt, std::nullopt};
  // Reads run.report, because `report` has been moved from by now.
  if (run.report.failure) run.error = ShownMessage(run.report.failure->message);
  return run;
}

}  // namespace

MatchRun RunMatch(const ConversionRequest& request) { return Shown(request, RunConversion(request)); }

MatchRun RunMatch(const ConversionRequest& request, const MarketQuotes& quotes, const MarketModelOptions& options) {
  return Shown(request, RunMarketConversion(request, quotes, options));
}

MatchRun RunOneMatch(const Options& options) {
  // Needs the options of one match: a batch leaves `odds` empty, and these indexes would run past
  // its end.
  const ConversionRequest request{options.odds[0], options.odds[1], options.odds[2], options.precision,
                                  options.water, options.detail};
  const ModelOptions& model = options.model;
  MatchRun run = model.enabled ? RunMatch(request, {model.total, model.handicap}, model.model) : RunMatch(request);
  if (options.markets) run.markets = MarketsOfRun(run.report, *options.markets);
  if (options.offers) run.offers = OffersOfRun(run.report, *options.offers);
  return run;
}
