/*
 * Scores two ways of pricing the same matches side by side: ratings fitted on earlier results, and
 * the market's odds with the margin taken out. FindWalkLayout finds the columns, ReadWalkRow turns
 * a record into a match or a reason to skip it, and RunWalkBacktest needs the full list of rows
 * before it prices any. Rows, matches and prices share one index, so a skipped row keeps its
 * place. The checks end up in six tallies, which the writers read in pairs of ratings and market.
 * options.walk must be set for RunWalkBacktest and for the text and JSON writers.
 */
#include "frontend/backtest/ratings_backtest.h"

#include <exception>
#include <variant>

#include <fmt/format.h>
#include <fmt/ostream.h>

#include "backtest/backtest_figures.h"
#include "engine/market/margin_methods.h"
#include "frontend/backtest/backtest_output.h"
#include "frontend/batch/batch_rows.h"
#include "frontend/common/printable.h"
#include "frontend/ratings/ratings_groups.h"
#include "frontend/ratings/ratings_results.h"

namespace {

// The 1X2 is always scored, whatever else --markets asks for.
MarketScoring WalkScoring(const std::optional<MarketScoring>& asked) {
  // What was asked for is kept and the 1X2 is added to it; with nothing asked, a default
  // MarketScoring is the start.
  MarketScoring scoring = asked.value_or(MarketScoring{});
  scoring.selection.add(MarketKind::Match);
  return scoring;
}

// The market's side of the comparison: its own margin-free prices.
std::unique_ptr<MatchModel> MarketMethod(const BacktestOptions& options) {
  // A copy of the options' model settings, so the margin method chosen there carries over. The
  // score model and the two fit switches are overwritten whatever the options say.
  ModelSettings settings = options.model;
  MarketModelOptions market = settings.market.value_or(MarketModelOptions{});
  market.model = ScoreModel::DixonColes;
  settings.market = market;
  settings.fitTotal = settings.fitHandicap = false;
  return MakeModel(settings);
}

// The key goes along with the reason, so the skipped evaluation still carries the key of its row.
MatchEvaluation SkippedAs(const BacktestInput& input, std::string reason) {
  MatchEvaluation skipped;
  skipped.key = input.key;
  skipped.skipped = std::move(reason);
  return skipped;
}

// The two checks of one match: the walk's and the market's, both skipped
// when either is.
std::pair<MatchEvaluation, MatchEvaluation> CheckBoth(const WalkRow& row, const WalkPrice& price,
                                                      const MatchModel& market, const BacktestOptions& options,
                                                      const MarketScoring& scoring) {
  // The row's own reason is looked at before the price: a skipped row went into the walk as an
  // empty match, so whatever price.error says of it is not the reason to report.
  if (row.skipped) return {SkippedAs(row.input, *row.skipped), SkippedAs(row.input, *row.skipped)};
  if (!price.expectations) return {SkippedAs(row.input, price.error), SkippedAs(row.input, price.error)};
  const WalkExpectations& goals = *price.expectations;
  // The walk's expected goals become prices and go through the same EvaluateMatch as the market's,
  // with the same edge, scoring and Kelly flag, so the two checks differ by their prices alone.
  const MatchPrices prices = PricesOfExpectations(goals.home, goals.away, goals.rho);
  const bool kelly = options.staking.has_value();
  MatchEvaluation ratings = EvaluateMatch(row.input, GivenPrices(prices), options.edge, &scoring, kelly);
  // A skip on one side is returned for both. RunWalkBacktest relies on this when it tests
  // ratings.skipped and takes the market's check to agree.
  if (ratings.skipped) return {ratings, ratings};
  MatchEvaluation marketCheck = EvaluateMatch(row.input, market, options.edge, &scoring, kelly);
  if (marketCheck.skipped) return {marketCheck, marketCheck};
  return {std::move(ratings), std::move(marketCheck)};
}

// Writes two keys into an object the caller holds open, so the same pair can stand at the top
// level and inside "settled" and "newcomers".
void WriteTable(ValueWriter& out, const BacktestTally& ratings, const BacktestTally& market) {
  out.key("ratings");
  WriteBacktest(out, ratings);
  out.key("market");
  WriteBacktest(out, market);
}

// The tally is held by reference, so a Section must not outlive the WalkTallies it was made from.
struct Section {
  const char* set;
  const char* method;
  const char* title;
  const BacktestTally& tally;
};

// The order here is the order of the text's tables and of the CSV's blocks, with the market right
// after the ratings it is compared with.
std::vector<Section> SectionsOf(const WalkTallies& t) {
  return {
      {"every", "ratings", "ratings, every match", t.ratings},
      {"every", "market", "market (margin-free odds), the same matches", t.market},
      {"settled", "ratings", "ratings, matches of sides past their first weeks", t.settledRatings},
      {"settled", "market", "market, the same matches", t.settledMarket},
      {"newcomers", "ratings", "ratings, matches of a side in its first weeks (priced from the prior)",
       t.newcomerRatings},
      {"newcomers", "market", "market, the same matches", t.newcomerMarket},
  };
}

// For machines: the shortest text that reads back to the same double.
std::string ExactValue(const Figure& figure, const std::optional<double>& value) {
  // No value gives an empty cell. A count is written whole, so 380.0 becomes "380", while 0.25
  // stays "0.25".
  if (!value) return "";
  return figure.count ? fmt::format("{}", static_cast<long long>(*value)) : fmt::format("{}", *value);
}

// The leading cells are taken by value and extended with one cell per figure, in the order of
// `figures`; WriteCsv builds its header from the same list, which keeps values under their names.
std::vector<std::string> CsvRow(std::vector<std::string> cells, const std::vector<Figure>& figures,
                                const GroupTally& group) {
  for (const Figure& figure : figures) cells.push_back(ExactValue(figure, figure.value(group)));
  return cells;
}

void WriteCsv(const WalkTallies& tallies, std::ostream& out) {
  // The ratings' figures and group columns serve all six sections. That holds because
  // RunWalkBacktest copies the six tallies from one empty tally, with the same grouping, scoring
  // and staking.
  const std::vector<Figure> figures = BacktestFigures(tallies.ratings);
  // "set", not "matches": a figure is named matches, the count of each set.
  std::vector<std::string> header = {"set", "method"};
  for (const std::string& column : tallies.ratings.groupColumns()) header.push_back(column);
  for (const Figure& figure : figures) header.push_back(figure.name());
  out << CsvLine(header) << '\n';
  for (const Section& section : SectionsOf(tallies)) {
    for (const auto& [key, group] : section.tally.groups()) {
      std::vector<std::string> cells = {section.set, section.method};
      cells.insert(cells.end(), key.begin(), key.end());
      out << CsvLine(CsvRow(cells, figures, group)) << '\n';
    }
    // The row over all groups leaves its group cells empty: with two grouping columns the cells
    // grow from 2 to 4, the last two blank, before the figures follow.
    std::vector<std::string> cells = {section.set, section.method};
    cells.resize(2 + tallies.ratings.groupColumns().size());
    out << CsvLine(CsvRow(cells, figures, section.tally.all())) << '\n';
  }
}

// Each table is printed as text whatever options.format holds, since WriteWalkFigures also comes
// here for formats it has no case for.
void WriteText(const WalkTallies& tallies, const BacktestOptions& options, std::ostream& out) {
  fmt::print(out, "walk forward: ratings refitted on every match date, xi {}\n", options.walk->xi);
  for (const Section& section : SectionsOf(tallies)) {
    fmt::print(out, "\n{}\n", section.title);
    WriteFigures(section.tally, OutputFormat::Text, out);
  }
}

}  // namespace

std::optional<WalkLayout> FindWalkLayout(const CsvRecord& header, const BacktestOptions& options,
                                         std::string& problem) {
  auto backtest = FindLayout(header, options, problem);
  if (!backtest) return std::nullopt;
  WalkLayout layout;
  layout.backtest = std::move(*backtest);
  // The two arrays run in parallel: names[i] is the column whose position goes to *wanted[i], so a
  // new column needs an entry in both and a higher loop bound.
  std::size_t* wanted[] = {&layout.date, &layout.home, &layout.away};
  const char* names[] = {"date", "home_team", "away_team"};
  for (int i = 0; i < 3; ++i) {
    const auto column = RequiredColumn(header, names[i], problem);
    if (!column) return std::nullopt;
    *wanted[i] = *column;
  }
  // A file without a league column is fine and leaves layout.league empty. An empty result
  // therefore does not mean failure, and `problem` is what decides.
  layout.league = ColumnNamed(header, "league", problem);
  if (!problem.empty()) return std::nullopt;
  return layout;
}

WalkRow ReadWalkRow(const CsvRecord& record, const WalkLayout& layout, const BacktestOptions& options) {
  WalkRow row;
  const CsvRecord& header = layout.backtest.header;
  // The cells below are read by positions found in the header, so a row of another width is turned
  // away before any indexing.
  if (record.size() != layout.backtest.width) {
    row.skipped = fmt::format("the row has {} fields where the header has {}", record.size(), layout.backtest.width);
    return row;
  }
  try {
    auto input = InputOfRecord(record, layout.backtest, options.oddsFormat);
    if (auto* reason = std::get_if<std::string>(&input)) {
      row.skipped = std::move(*reason);
      return row;
    }
    // The input is moved in before the walk's own checks, so a row they skip still has its key for
    // SkippedAs.
    row.input = std::move(std::get<BacktestInput>(input));
    WalkMatch& match = row.match;
    const std::optional<int> day = DayOfDate(record[layout.date]);
    match.home = record[layout.home];
    match.away = record[layout.away];
    // One reason is kept, tested in the order date, empty team, same team. With both teams empty,
    // the home column is the one named.
    if (!day) {
      row.skipped = fmt::format("{}: '{}' is not a date (YYYY-MM-DD)", ColumnName(header, layout.date),
                                Printable(record[layout.date], 40));
    } else if (match.home.empty() || match.away.empty()) {
      row.skipped = fmt::format("{} is empty", ColumnName(header, match.home.empty() ? layout.home : layout.away));
    } else if (match.home == match.away) {
      row.skipped = fmt::format("{}: '{}' plays itself", ColumnName(header, layout.away), Printable(match.away, 40));
    }
    // A bad date gives day 0 here, but row.skipped is already set, and RunWalkBacktest does not
    // hand the match of a skipped row to the walk.
    match.day = day.value_or(0);
    match.goals = row.input.goals;
    if (layout.league) match.group = record[*layout.league];
  } catch (const std::exception& error) {
    // Only running out of memory gets here.
    row.skipped = error.what();
  }
  return row;
}

WalkTallies RunWalkBacktest(const std::vector<WalkRow>& rows, const BacktestOptions& options, const FitStop& stop) {
  // One match per row, skipped rows included, so that prices[i] below belongs to rows[i]. Leaving
  // the skipped ones out would shift the prices after them.
  std::vector<WalkMatch> matches;
  matches.reserve(rows.size());
  for (const WalkRow& row : rows) {
    // A row that is no match of the walk gives the fit nothing either.
    matches.push_back(row.skipped ? WalkMatch{0, "", "", std::nullopt, "\x01 no match"} : row.match);
  }
  // The settings are copied because the stop function has to be put into them and the options are
  // const.
  WalkSettings settings = *options.walk;
  settings.stop = stop;
  const std::vector<WalkPrice> prices = WalkForward(matches, settings, options.jobs);
  const MarketScoring scoring = WalkScoring(options.scoring);
  const std::unique_ptr<MatchModel> market = MarketMethod(options);
  const BacktestTally empty(options.by, scoring, options.staking);
  WalkTallies tallies{empty, empty, empty, empty, empty, empty};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // An empty `stop` is the default and is not called. Throwing here drops the tallies filled so
    // far, so a cancelled walk returns no partial figures.
    if (stop && stop()) throw FitCancelled();
    const auto [ratings, marketCheck] = CheckBoth(rows[i], prices[i], *market, options, scoring);
    // The tallies over every match are given the skipped ones too; the other four get none. Of 100
    // rows with 4 skipped, the settled and newcomer tallies share the remaining 96, and both
    // checks of a match go to the same set.
    tallies.ratings.add(ratings);
    tallies.market.add(marketCheck);
    if (ratings.skipped) continue;
    (prices[i].newcomer ? tallies.newcomerRatings : tallies.settledRatings).add(ratings);
    (prices[i].newcomer ? tallies.newcomerMarket : tallies.settledMarket).add(marketCheck);
  }
  return tallies;
}

void WriteWalk(ValueWriter& out, const WalkTallies& tallies, const BacktestOptions& options) {
  const auto json = out.object();
  out.field("model", "ratings");
  out.field("xi", options.walk->xi);
  {
    // This object lasts to the end of its block, so it is closed before "ratings" is written
    // beside it.
    const auto firstWeeks = out.object("first_weeks");
    out.field("matches", FirstWeeksMatches);
    out.field("days", FirstWeeksDays);
  }
  WriteTable(out, tallies.ratings, tallies.market);
  {
    const auto settled = out.object("settled");
    WriteTable(out, tallies.settledRatings, tallies.settledMarket);
  }
  // No block of its own is needed: as the last local declared, it is destroyed before `json`, so
  // the inner object closes first.
  const auto newcomers = out.object("newcomers");
  WriteTable(out, tallies.newcomerRatings, tallies.newcomerMarket);
}

void WriteWalkFigures(const WalkTallies& tallies, const BacktestOptions& options, std::ostream& out) {
  switch (options.format) {
    case OutputFormat::Json:
      out << JsonText([&](ValueWriter& json) { WriteWalk(json, tallies, options); }, JsonLayout::Indented) << '\n';
      return;
    case OutputFormat::Csv: WriteCsv(tallies, out); return;
    default: WriteText(tallies, options, out); return;
  }
}
