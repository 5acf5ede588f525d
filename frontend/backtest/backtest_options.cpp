#include "frontend/backtest/backtest_options.h"

#include <algorithm>
#include <thread>

#include <fmt/format.h>

#include "frontend/match/market_options.h"
#include "frontend/match/model_options.h"
#include "frontend/match/offer_options.h"
#include "frontend/ratings/ratings_groups.h"
#include "engine/market/margin_methods.h"

namespace {

void ReadNames(const OptionTexts& texts, BacktestOptions& options) {
  const std::vector<std::string> columns = texts.names("--columns");
  const std::vector<std::string> results = texts.names("--results");
  std::copy(columns.begin(), columns.end(), options.columns.begin());
  std::copy(results.begin(), results.end(), options.results.begin());
  if (texts.has("--ah-columns")) options.ahColumns = texts.names("--ah-columns");
  if (texts.has("--ou-columns")) options.ouColumns = texts.names("--ou-columns");
  if (texts.has("--by")) options.by = texts.names("--by");
}

void ReadNumbers(const OptionTexts& texts, BacktestOptions& options) {
  options.model.precision = texts.whole("--precision");
  options.model.water = texts.text("--water");
  options.edge = texts.number("--edge");
  options.oddsFormat = texts.oddsFormat("--odds-format");
  texts.line("--ou-line");
  options.ouLine = texts.text("--ou-line");
  const unsigned cores = std::thread::hardware_concurrency();
  options.jobs = cores == 0 ? 1 : static_cast<int>(std::min<unsigned>(cores, MaxJobs));
  if (texts.has("--jobs")) options.jobs = texts.whole("--jobs");
}

void ReadFitWith(const OptionTexts& texts, ModelSettings& model) {
  const std::vector<std::string> names = texts.names("--fit-with");
  for (const std::string& name : names) {
    if (name == "ou") model.fitTotal = true;
    if (name == "ah") model.fitHandicap = true;
  }
  if ((model.fitTotal ? 1u : 0u) + (model.fitHandicap ? 1u : 0u) != names.size()) {
    throw OptionError(fmt::format("{} needs ou, ah or ou,ah, not '{}'", texts.name("--fit-with"), texts.text("--fit-with")));
  }
}

// Any of the market model's options asks for the market model; the others
// keep its defaults.
void ReadModel(const OptionTexts& texts, BacktestOptions& options) {
  if (!texts.has("--margin") && !texts.has("--model") && !texts.has("--rho") && !texts.has("--fit-with")) return;
  options.model.market = ModelMethodOf(texts);
  if (!texts.has("--fit-with")) return;
  ReadFitWith(texts, options.model);
  if (options.model.fitTotal && options.ouColumns.empty()) {
    throw OptionError(fmt::format("{} ou needs {}", texts.name("--fit-with"), texts.name("--ou-columns")));
  }
  if (options.model.fitHandicap && options.ahColumns.empty()) {
    throw OptionError(fmt::format("{} ah needs {}", texts.name("--fit-with"), texts.name("--ah-columns")));
  }
}

// --markets turns the scores on, read as a conversion reads it (the same
// names, lines and refusals).
std::optional<MarketScoring> ScoringOf(const OptionTexts& texts) {
  const std::optional<MarketOptions> markets = MarketOptionsOf(texts);
  if (!markets) return std::nullopt;
  const MarketLines& lines = markets->lines;
  return MarketScoring{markets->selection, lines.totals, lines.handicaps, lines.teamTotals};
}

// --stake kelly and the sizes of its stakes, read as the offers read them;
// the sizes alone would be sizes of nothing.
std::optional<KellyStaking> StakingOf(const OptionTexts& texts) {
  if (texts.choice("--stake") == "kelly") return KellyStakingOf(texts);
  RefuseStakeSizesWithout(texts, fmt::format("{} kelly", texts.name("--stake")));
  return std::nullopt;
}

// The market model's options that say nothing to a fit from results.
constexpr const char* MarketOnly[] = {"--rho", "--fit-with"};

// Reads --model ratings into `options`: the walk's ξ (--xi), and the
// market's margin method for its side of the figures (--margin); false,
// leaving `options` as it was, for any other --model. Throws OptionError:
//   --xi 0.002 without --model ratings -> "--xi needs --model ratings"
//   --model ratings --rho -0.1         -> "--rho is for the market model; --model ratings fits its own"
//   --model ratings --report r.html    -> "--report is not for --model ratings"
bool ReadWalkOptions(const OptionTexts& texts, BacktestOptions& options) {
  if (texts.given("--model") != "ratings") {
    if (texts.has("--xi")) {
      throw OptionError(fmt::format("{} needs {} ratings", texts.name("--xi"), texts.name("--model")));
    }
    return false;
  }
  for (const char* option : MarketOnly) {
    if (!texts.has(option)) continue;
    throw OptionError(fmt::format("{} is for the market model; {} ratings fits its own", texts.name(option),
                                  texts.name("--model")));
  }
  if (!options.report.empty()) {
    throw OptionError(fmt::format("{} is not for {} ratings", texts.name("--report"), texts.name("--model")));
  }
  options.walk = WalkSettings{texts.has("--xi") ? texts.number("--xi") : DefaultXi, ScoreModel::DixonColes};
  MarketModelOptions market;
  if (texts.has("--margin")) market.margin = *MarginMethodNamed(texts.choice("--margin"));
  options.model.market = market;
  return true;
}

OutputFormat FormatOf(const OptionTexts& texts) {
  const std::string name = texts.given("--format").value_or("text");
  if (name == "json") return OutputFormat::Json;
  if (name == "csv") return OutputFormat::Csv;
  if (name != "text") texts.refuse("--format", "text, json or csv");
  return OutputFormat::Text;
}

}  // namespace

BacktestOptions BacktestOptionsOf(const OptionTexts& texts, const std::string& input) {
  BacktestOptions options;
  options.input = input;
  options.output = texts.text("--output");
  options.report = texts.text("--report");
  options.quiet = texts.has("--quiet");
  options.progress = !texts.has("--no-progress") && !options.quiet;
  options.format = FormatOf(texts);
  ReadNames(texts, options);
  ReadNumbers(texts, options);
  if (!ReadWalkOptions(texts, options)) ReadModel(texts, options);
  options.scoring = ScoringOf(texts);
  options.staking = StakingOf(texts);
  return options;
}
