/*
 * Builds the result of one match as an ordered JSON tree and turns it into indented text.
 * MatchJson starts the object and fills it key by key, while the helpers return finished subtrees
 * made from the request, the report and the model. An ordered_json keeps keys in the order they
 * were inserted, so the order of the statements here is the order in the output. A missing margin
 * or expectation becomes null, but fit, model and markets leave no key at all when they do not
 * apply.
 */
#include "frontend/json_output.h"

#include "frontend/market_json.h"

using nlohmann::ordered_json;

namespace {

ordered_json InputJson(const ConversionRequest& request) {
  // A braced list in which every element is a pair led by a string becomes an object in nlohmann's
  // library; any other list would become an array.
  return {{"home", request.homeOddsText},
          {"draw", request.drawOddsText},
          {"away", request.awayOddsText},
          {"precision", request.precision},
          {"water", request.totalWaterText}};
}

ordered_json ProbabilitiesJson(const ConversionReport& report) {
  // The whole value is null without a margin, not an object of three nulls, so a reader has to
  // test it before looking up a side.
  if (!report.margin) return nullptr;
  const ImpliedProbs& p = report.margin->probs;
  return {{"home", p.home}, {"draw", p.draw}, {"away", p.away}};
}

ordered_json OptionalNumber(const std::optional<double>& value) {
  return value ? ordered_json(*value) : ordered_json(nullptr);
}

// The two sides of a row are named as the market names them: home and away
// on the handicap, over and under on the total.
ordered_json MarketJson(const ConversionReport& report, Market market) {
  // Any market but the handicap takes the over and under names; with those, the last two keys of a
  // row become scaled_over and scaled_under.
  const bool handicap = market == Market::Handicap;
  const std::string first = handicap ? "home" : "over";
  const std::string second = handicap ? "away" : "under";
  ordered_json rows = ordered_json::array();
  for (const RankedRow& row : report.rows(market)) {
    rows.push_back({{"line", row.label},
                    {"value", row.value},
                    {first, row.home.value()},
                    {second, row.away.value()},
                    {"sum", row.sum.value()},
                    {"scaled_" + first, OptionalNumber(row.scaledHome)},
                    {"scaled_" + second, OptionalNumber(row.scaledAway)}});
  }
  return rows;
}

ordered_json FitJson(const ConversionReport& report) {
  ordered_json levels = ordered_json::array();
  for (const FitLevel& level : report.fit) {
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

ordered_json PairJson(const std::array<double, 2>& pair, const char* first, const char* second) {
  return {{first, pair[0]}, {second, pair[1]}};
}

// What the market model fitted, for a run made with it: the model, the
// unrounded expectations, model minus market for each share it fitted, and
// the parameters that ended at a bound of their range.
ordered_json ModelJson(const MarketModelResult& model) {
  const MarketModelOptions& options = model.options;
  const MarketResiduals& r = model.residuals;
  ordered_json residuals = {{"match", {{"home", r.match[0]}, {"draw", r.match[1]}, {"away", r.match[2]}}}};
  // A share that was not fitted gets no key rather than null, so a reader must check that total
  // and handicap exist; match is written without a test.
  if (r.total) residuals["total"] = PairJson(*r.total, "over", "under");
  if (r.handicap) residuals["handicap"] = PairJson(*r.handicap, "home", "away");
  // Made an array up front so that a fit with no parameter at a bound gives [], where a default
  // value would print as null.
  ordered_json atBound = ordered_json::array();
  if (model.atBound.home) atBound.push_back("home_expectation");
  if (model.atBound.away) atBound.push_back("away_expectation");
  if (model.atBound.rho) atBound.push_back("rho");
  return {{"name", options.model == ScoreModel::DixonColes ? "dixon-coles" : "poisson"},
          {"margin", std::string(MarginMethodName(options.margin))},
          {"rho", model.rho},
          {"expectations", {{"home", model.homeExpectation}, {"away", model.awayExpectation}}},
          {"residuals", residuals},
          {"at_bound", atBound}};
}

}  // namespace

ordered_json MatchJson(const MatchRun& run, bool withFit) {
  const ConversionReport& report = run.report;
  ordered_json json;
  json["input"] = InputJson(run.request);
  json["return_rate"] = report.margin ? ordered_json(report.margin->returnRate) : ordered_json(nullptr);
  json["probabilities"] = ProbabilitiesJson(report);
  if (withFit) json["fit"] = FitJson(report);
  json["expectations"] = report.expectations ? ordered_json{{"home", report.expectations->home},
                                                            {"away", report.expectations->away}}
                                             : ordered_json(nullptr);
  json["handicap"] = MarketJson(report, Market::Handicap);
  json["total"] = MarketJson(report, Market::Total);
  if (report.model) json["model"] = ModelJson(*report.model);
  json["report"] = report.reportLines;
  if (run.markets) json["markets"] = MarketsJson(*run.markets);
  json["error"] = run.error ? ordered_json(*run.error) : ordered_json(nullptr);
  return json;
}

std::string MatchJsonText(const MatchRun& run, bool withFit) {
  // The replace handler writes U+FFFD for bytes that are not UTF-8, where the default handler
  // would throw; the false leaves Chinese and other non-ASCII text unescaped.
  return MatchJson(run, withFit).dump(2, ' ', false, ordered_json::error_handler_t::replace);
}
