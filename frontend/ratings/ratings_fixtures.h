#pragma once

#include <optional>
#include <string>

#include "frontend/common/csv_reader.h"
#include "frontend/match/market_options.h"
#include "frontend/ratings/ratings_pricing.h"

// Fixtures priced from a fit, row by row as a batch is: a CSV with the
// columns home_team and away_team (and the --by column when the fit was
// split), each row written with its own cells, then
//   exp_home, exp_away   the goal expectations λ and μ
//   prior                which side came from its group's prior: home, away,
//                        both, or empty for neither
//   prior_basis          the prior's basis (later_sides, weakest_quarter),
//                        empty for no prior
//   error                why the row was not priced, or empty
// and, with --markets, every market column of the batch (market_columns.h),
// from the same grid: DixonColesGrid(λ, μ, ρ).

struct FixtureLayout {
  std::size_t width = 0;
  std::size_t home = 0, away = 0;
  std::optional<std::size_t> by;
};

// The columns of a fixtures header; throws ResultsError naming a column
// that is missing or named twice.
//   home,away -> "no column 'home_team' (the columns are: home, away)"
FixtureLayout FixtureColumns(const CsvRecord& header, const std::string& byColumn);

struct PricedFixture {
  std::optional<FixturePrice> price;
  std::optional<MatchMarkets> markets;  // when asked for and priced
  std::optional<std::string> error;
};

// One fixture row priced; never throws: a row that cannot be priced (a team
// playing itself, a split with no results, a row of the wrong length)
// carries the reason in `error`.
PricedFixture PriceFixtureRecord(const CsvRecord& record, const FixtureLayout& layout, const RatingsResult& fit,
                                 const std::optional<MarketOptions>& markets);

// The CSV header line and one row's line, each ending in "\n".
std::string FixtureCsvHeader(const CsvRecord& header, const std::optional<MarketOptions>& markets);
std::string FixtureCsvLine(const CsvRecord& record, std::size_t width, const PricedFixture& fixture,
                           const std::optional<MarketOptions>& markets);

// One JSON Lines row: {"row", "columns": {...}, "exp_home", "exp_away",
// "rho", "prior", "prior_basis", "error", "markets"}, the numbers null for
// a row not priced, "markets" only when asked for.
std::string FixtureJsonLine(const CsvRecord& header, const CsvRecord& record, long long rowNumber,
                            const PricedFixture& fixture);
