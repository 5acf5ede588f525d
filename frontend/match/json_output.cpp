/*
 * Writes the result of one match as a run of ValueWriter calls, without building a tree of its
 * own. WriteMatch opens the object and WriteMatchFields fills it in a fixed order, leaving the
 * larger parts to helpers that write a key and its value. Output follows the order of the calls,
 * and a Scope ends its object or array when the variable goes out of scope, so the C++ blocks
 * decide the nesting. Each key must be followed by exactly one value, which is why absent parts
 * are either written as null or skipped together with their key.
 */
#include "frontend/match/json_output.h"

#include "frontend/match/market_json.h"
#include "frontend/match/offer_output.h"

namespace {

void WriteInput(ValueWriter& out, const ConversionRequest& request) {
  // The variable is never read, but its destructor ends the object; without a name the Scope would
  // die at the semicolon and the fields would land outside.
  const auto input = out.object("input");
  out.field("home", request.homeOddsText);
  out.field("draw", request.drawOddsText);
  out.field("away", request.awayOddsText);
  out.field("precision", request.precision);
  out.field("water", request.totalWaterText);
}

void WriteProbabilities(ValueWriter& out, const ConversionReport& report) {
  // The test comes before the object is opened, because once opened it could no longer be null.
  // Returning the void call writes the null and leaves in one step.
  if (!report.margin) return out.field("probabilities", nullptr);
  const ImpliedProbs& p = report.margin->probs;
  const auto probabilities = out.object("probabilities");
  out.field("home", p.home);
  out.field("draw", p.draw);
  out.field("away", p.away);
}

void WriteExpectations(ValueWriter& out, const ConversionReport& report) {
  if (!report.expectations) return out.field("expectations", nullptr);
  const auto expectations = out.object("expectations");
  out.field("home", report.expectations->home);
  out.field("away", report.expectations->away);
}

// The two sides of a row are named as the market names them: home and away
// on the handicap, over and under on the total.
void WriteMarket(ValueWriter& out, const ConversionReport& report, Market market) {
  const bool handicap = market == Market::Handicap;
  const std::string_view first = handicap ? "home" : "over", second = handicap ? "away" : "under";
  // The scaled names are spelled out as literals, so the views stay valid and no string is built
  // for them.
  const std::string_view scaledFirst = handicap ? "scaled_home" : "scaled_over";
  const std::string_view scaledSecond = handicap ? "scaled_away" : "scaled_under";
  const auto rows = out.array(handicap ? "handicap" : "total");
  for (const RankedRow& row : report.rows(market)) {
    // Declared inside the loop so that each row's object ends before the next one begins.
    const auto line = out.object();
    out.field("line", row.label);
    out.field("value", row.value);
    out.field(first, row.home.value());
    out.field(second, row.away.value());
    out.field("sum", row.sum.value());
    // The scaled values are optional, and field writes an empty one as null, so every row has the
    // same keys.
    out.field(scaledFirst, row.scaledHome);
    out.field(scaledSecond, row.scaledAway);
  }
}

void WriteFit(ValueWriter& out, const ConversionReport& report) {
  const auto levels = out.array("fit");
  for (const FitLevel& level : report.fit) {
    const auto entry = out.object();
    out.field("level", level.level);
    out.field("repeat", level.repeat);
    out.field("grid", level.gridSize);
    out.field("step", level.step);
    out.field("best_error", level.bestError);
    out.field("outcome", LevelOutcomeName(level.outcome));
    // From here on fields land in centre, so a new field of the level itself belongs above this
    // line. Scopes end in reverse order: centre first, then entry.
    const auto centre = out.object("centre");
    out.field("home", level.centreHome);
    out.field("away", level.centreAway);
  }
}

void WritePair(ValueWriter& out, std::string_view name, const std::array<double, 2>& pair, const char* first,
               const char* second) {
  const auto object = out.object(name);
  out.field(first, pair[0]);
  out.field(second, pair[1]);
}

// What the market model fitted, for a run made with it: the model, the
// unrounded expectations, model minus market for each share it fitted, and
// the parameters that ended at a bound of their range.
void WriteModel(ValueWriter& out, const MarketModelResult& model) {
  const MarketModelOptions& options = model.options;
  const MarketResiduals& r = model.residuals;
  const auto object = out.object("model");
  // Every model other than DixonColes is written as poisson, so a further ScoreModel would need a
  // branch of its own.
  out.field("name", options.model == ScoreModel::DixonColes ? "dixon-coles" : "poisson");
  out.field("margin", MarginMethodName(options.margin));
  out.field("rho", model.rho);
  {
    // The enclosing braces end this object before residuals starts; without them residuals would
    // be nested inside expectations.
    const auto expectations = out.object("expectations");
    out.field("home", model.homeExpectation);
    out.field("away", model.awayExpectation);
  }
  {
    const auto residuals = out.object("residuals");
    {
      // Ended by its own block too, so that total and handicap become siblings of match and not
      // keys within it.
      const auto match = out.object("match");
      out.field("home", r.match[0]);
      out.field("draw", r.match[1]);
      out.field("away", r.match[2]);
    }
    if (r.total) WritePair(out, "total", *r.total, "over", "under");
    if (r.handicap) WritePair(out, "handicap", *r.handicap, "home", "away");
  }
  // Needs no block, being the last part: the array ends first and the model object after it. With
  // no parameter at a bound it stays [].
  const auto atBound = out.array("at_bound");
  if (model.atBound.home) out.value("home_expectation");
  if (model.atBound.away) out.value("away_expectation");
  if (model.atBound.rho) out.value("rho");
}

void WriteLines(ValueWriter& out, std::string_view name, const std::vector<std::string>& lines) {
  const auto array = out.array(name);
  for (const std::string& line : lines) out.value(line);
}

}  // namespace

void WriteMatch(ValueWriter& out, const MatchRun& run, bool withFit) {
  // Must stay open across the call below, which writes bare keys and relies on an object being
  // open.
  const auto match = out.object();
  WriteMatchFields(out, run, withFit);
}

void WriteMatchFields(ValueWriter& out, const MatchRun& run, bool withFit) {
  const ConversionReport& report = run.report;
  WriteInput(out, run.request);
  out.key("return_rate");
  if (report.margin) {
    out.value(report.margin->returnRate);
  } else {
    out.null();
  }
  WriteProbabilities(out, report);
  if (withFit) WriteFit(out, report);
  WriteExpectations(out, report);
  WriteMarket(out, report, Market::Handicap);
  WriteMarket(out, report, Market::Total);
  if (report.model) WriteModel(out, *report.model);
  WriteLines(out, "report", report.reportLines);
  if (run.markets) {
    // Only the key is written here; WriteMarkets supplies the value, which is null when the run
    // has no prices.
    out.key("markets");
    WriteMarkets(out, *run.markets);
  }
  if (run.offers) {
    out.key("offers");
    WriteOffers(out, *run.offers);
  }
  out.field("error", run.error);
}
