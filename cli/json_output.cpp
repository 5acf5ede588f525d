/*
 * Builds the JSON object for one match from a MatchRun, whether or not the run got to its end. A
 * stage without a result becomes null instead of losing its key, so a reader finds the same keys
 * for good and failed runs; only "fit" depends on the caller. Keys come out in the order they are
 * added, which JsonResultLine keeps when it copies them into a batch row.
 */
#include "cli/json_output.h"

using nlohmann::ordered_json;

namespace {

ordered_json InputJson(const ConversionRequest& request) {
  return {{"home", request.homeOddsText},
          {"draw", request.drawOddsText},
          {"away", request.awayOddsText},
          {"precision", request.precision},
          {"water", request.totalWaterText}};
}

ordered_json ProbabilitiesJson(const MatchRun& run) {
  if (!run.margin) return nullptr;
  const ImpliedProbs& p = run.margin->probs;
  return {{"home", p.home}, {"draw", p.draw}, {"away", p.away}};
}

// Both branches are spelled as ordered_json because a double and nullptr have no common type for
// the conditional.
ordered_json OptionalNumber(const std::optional<double>& value) {
  return value ? ordered_json(*value) : ordered_json(nullptr);
}

ordered_json MarketJson(const MatchRun& run, Market market) {
  // Starts as an explicit array so that a market without lines gives [] and not null.
  ordered_json rows = ordered_json::array();
  for (const RankedLine& line : run.lines(market)) {
    rows.push_back({{"line", line.label},
                    {"home", line.home},
                    {"away", line.away},
                    {"sum", line.sum},
                    {"scaled_home", OptionalNumber(line.scaledHome)},
                    {"scaled_away", OptionalNumber(line.scaledAway)}});
  }
  return rows;
}

// One entry per level in the order of run.levels, with the outcome as a word from
// LevelOutcomeName; no levels give [].
ordered_json FitJson(const MatchRun& run) {
  ordered_json levels = ordered_json::array();
  for (const FitLevel& level : run.levels) {
    levels.push_back({{"level", level.level},
                      {"repeat", level.repeat},
                      {"grid", level.gridSize},
                      {"step", level.step},
                      {"best_error", level.bestError},
                      {"outcome", LevelOutcomeName(level.outcome)},
                      {"centre", {{"home", level.centreHome}, {"away", level.centreAway}}}});
  }
  return levels;
}

}  // namespace

ordered_json MatchJson(const MatchRun& run, bool withFit) {
  ordered_json json;
  json["input"] = InputJson(run.request);
  // Margin and goals are tested separately: a run with a margin but no goals shows its return rate
  // and probabilities, with null expectations.
  json["return_rate"] = run.margin ? ordered_json(run.margin->returnRate) : ordered_json(nullptr);
  json["probabilities"] = ProbabilitiesJson(run);
  if (withFit) json["fit"] = FitJson(run);
  json["expectations"] =
      run.goals ? ordered_json{{"home", run.goals->home}, {"away", run.goals->away}} : ordered_json(nullptr);
  json["handicap"] = MarketJson(run, Market::Handicap);
  json["total"] = MarketJson(run, Market::Total);
  json["report"] = run.reportLines;
  json["error"] = run.error ? ordered_json(*run.error) : ordered_json(nullptr);
  return json;
}
