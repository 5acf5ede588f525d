/*
 * Prices fixtures from a CSV file against fitted ratings and writes them back as CSV or JSON
 * lines. FixtureColumns runs once on the header and throws if a column is missing;
 * PriceFixtureRecord then handles one record at a time and keeps a row's failure in its error
 * field, so the other rows go on. The CSV header and lines must be given the same market options,
 * or their columns no longer agree.
 */
#include "frontend/ratings/ratings_fixtures.h"

#include <fmt/format.h>

#include "engine/market/markets.h"
#include "frontend/batch/batch_output.h"
#include "frontend/batch/batch_rows.h"
#include "frontend/batch/market_columns.h"
#include "frontend/match/market_json.h"
#include "frontend/ratings/ratings_output.h"

namespace {

// Empty when the row has no price or neither team used a prior.
std::string PriorBasis(const PricedFixture& fixture) {
  if (!fixture.price || (!fixture.price->homePrior && !fixture.price->awayPrior)) return "";
  return PriorBasisName(fixture.price->group->prior.source);
}

// The cells follow the order of the five names in FixtureCsvHeader; a row without a price gets
// three blanks first, so its error still lands in the fifth.
CsvRecord FixtureCells(const PricedFixture& fixture) {
  CsvRecord cells;
  if (fixture.price) {
    cells.push_back(fmt::format("{}", fixture.price->home));
    cells.push_back(fmt::format("{}", fixture.price->away));
    cells.push_back(PriorFlag(*fixture.price));
  } else {
    cells.resize(3);
  }
  cells.push_back(PriorBasis(fixture));
  cells.push_back(fixture.error.value_or(""));
  return cells;
}

}  // namespace

FixtureLayout FixtureColumns(const CsvRecord& header, const std::string& byColumn) {
  std::string problem;
  const auto need = [&](std::string_view name) {
    const auto column = RequiredColumn(header, name, problem);
    if (!column) throw ResultsError(problem);
    return *column;
  };
  // Braces evaluate left to right, so a header lacking both team columns is refused for home_team.
  FixtureLayout layout{header.size(), need("home_team"), need("away_team"), std::nullopt};
  if (!byColumn.empty()) layout.by = need(byColumn);
  return layout;
}

PricedFixture PriceFixtureRecord(const CsvRecord& record, const FixtureLayout& layout, const RatingsResult& fit,
                                 const std::optional<MarketOptions>& markets) {
  PricedFixture fixture;
  // This check comes before any cell is read, as the positions hold only for rows as wide as the
  // header. A row of 2 under a header of 3 gets "the row has 2 fields where the header has 3".
  if (record.size() != layout.width) {
    fixture.error = fmt::format("the row has {} fields where the header has {}", record.size(), layout.width);
    return fixture;
  }
  const std::string home(Trimmed(record[layout.home])), away(Trimmed(record[layout.away]));
  if (home.empty() || away.empty()) {
    fixture.error = "no team";
    return fixture;
  }
  // Only a FixtureError becomes the row's error; other exceptions leave the function.
  try {
    fixture.price = PriceFixture(fit, home, away, layout.by ? std::string(Trimmed(record[*layout.by])) : std::string());
  } catch (const FixtureError& e) {
    fixture.error = e.what();
    return fixture;
  }
  if (markets) fixture.markets = MatchMarkets{*markets, PriceMarkets(GridOf(*fixture.price), markets->lines)};
  return fixture;
}

std::string FixtureCsvHeader(const CsvRecord& header, const std::optional<MarketOptions>& markets) {
  CsvRecord line = header;
  for (const char* name : {"exp_home", "exp_away", "prior", "prior_basis", "error"}) line.emplace_back(name);
  if (markets) {
    for (std::string& name : MarketColumnNames(*markets)) line.push_back(std::move(name));
  }
  return CsvLine(line) + '\n';
}

std::string FixtureCsvLine(const CsvRecord& record, std::size_t width, const PricedFixture& fixture,
                           const std::optional<MarketOptions>& markets) {
  CsvRecord line = record;
  // Padding or cutting to the header's width keeps the added cells under their own headings. With
  // a width of 3 and no markets, an unpriced row a,b,c,d becomes a,b,c, four blanks, the error,
  // then d.
  line.resize(width);
  for (std::string& cell : FixtureCells(fixture)) line.push_back(std::move(cell));
  if (markets) {
    // A row without priced markets still passes the options to MarketCells, which needs them to
    // lay out its cells.
    const MatchMarkets priced = fixture.markets.value_or(MatchMarkets{*markets, std::nullopt});
    for (std::string& cell : MarketCells(priced)) line.push_back(std::move(cell));
  }
  const CsvRecord beyond = CellsBeyondHeader(record, width);
  line.insert(line.end(), beyond.begin(), beyond.end());
  return CsvLine(line) + '\n';
}

std::string FixtureJsonLine(const CsvRecord& header, const CsvRecord& record, long long rowNumber,
                            const PricedFixture& fixture) {
  const auto write = [&](ValueWriter& out) {
    const auto line = out.object();
    WriteRowSource(out, header, record, rowNumber);
    const std::optional<FixturePrice>& price = fixture.price;
    out.field("exp_home", price ? std::optional(price->home) : std::nullopt);
    out.field("exp_away", price ? std::optional(price->away) : std::nullopt);
    out.field("rho", price ? std::optional(price->rho) : std::nullopt);
    out.field("prior", price ? PriorFlag(*price) : "");
    out.field("prior_basis", PriorBasis(fixture));
    out.field("error", fixture.error);
    // An unpriced row has no "markets" key at all, while its other keys stay. The return must come
    // before the key is written, since a key needs a value.
    if (!fixture.markets) return;
    out.key("markets");
    WriteMarkets(out, *fixture.markets);
  };
  return JsonText(write, JsonLayout::OneLine) + '\n';
}
