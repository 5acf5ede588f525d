/*
 * Reads the market options into a MarketOptions and later prices a run by them. MarketOptionsOf
 * returns nothing when --markets is absent; otherwise SelectionOf turns the names into a selection
 * and the line options replace the default lines. MarketsOfRun then joins those options with the
 * prices made from the run's score grid.
 */
#include "frontend/match/market_options.h"

#include <algorithm>

#include <fmt/format.h>

namespace {

// Options that mean nothing without --markets; one missing from this list would be ignored when
// given alone instead of refused.
constexpr const char* LineOptions[] = {"--total-lines", "--handicap-lines", "--team-total-lines", "--correct-scores"};

std::string KnownNames() {
  std::string names = "all";
  for (MarketKind kind : MarketKinds) names += fmt::format(", {}", MarketKindName(kind));
  return names;
}

// Each name once: a list that names a market twice was most likely meant
// to name another one. "all" may stand beside names.
MarketSelection SelectionOf(const OptionTexts& texts) {
  MarketSelection selection;
  const std::vector<std::string> names = texts.names("--markets");
  for (auto name = names.begin(); name != names.end(); ++name) {
    // The search covers only the names before this one and returns `name` itself when none is
    // equal. In match,totals,match the third finds the first and is refused.
    if (std::find(names.begin(), name, *name) != name) texts.refuse("--markets", Refusal(RefusalCode::NameTwice, *name));
  }
  for (const std::string& name : names) {
    if (name == "all") {
      // A list such as all,match passes the check for repeats, so a kind can be added twice.
      for (MarketKind kind : MarketKinds) selection.add(kind);
    } else if (const std::optional<MarketKind> kind = MarketKindNamed(name)) {
      selection.add(*kind);
    } else {
      Refusal refusal(RefusalCode::NotAMarket, name);
      refusal.wanted = KnownNames();
      texts.refuse("--markets", std::move(refusal));
    }
  }
  return selection;
}

}  // namespace

std::optional<MarketOptions> MarketOptionsOf(const OptionTexts& texts) {
  if (!texts.has("--markets")) {
    for (const char* option : LineOptions) {
      if (texts.has(option)) {
        texts.refuse(option, NeedsRefusal(texts.name("--markets")));
      }
    }
    return std::nullopt;
  }
  MarketOptions options;
  options.selection = SelectionOf(texts);
  // The line lists are read only when given, so an option left out keeps the default from
  // MarketOptions.
  if (texts.has("--total-lines")) options.lines.totals = texts.lines("--total-lines", Market::Total);
  if (texts.has("--handicap-lines")) options.lines.handicaps = texts.lines("--handicap-lines", Market::Handicap);
  if (texts.has("--team-total-lines")) {
    options.lines.teamTotals = texts.lines("--team-total-lines", Market::Total);
  }
  // Read without asking has, so the count comes from `texts` even when the option is absent and
  // the member's own default is overwritten.
  options.correctScores = texts.whole("--correct-scores");
  return options;
}

MatchMarkets MarketsOfRun(const ConversionReport& report, const MarketOptions& asked) {
  MatchMarkets markets{asked, std::nullopt};
  // Without a grid the prices stay empty, but the options are kept, so the CSV columns can still
  // be counted for that run.
  if (const std::optional<ScoreGrid> grid = ScoreGridOfRun(report)) markets.prices = PriceMarkets(*grid, asked.lines);
  return markets;
}
