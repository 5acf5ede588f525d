/*
 * Turns CSV records into checked match results for the ratings fit. Both public readers resolve
 * the header once through ColumnsOf and then pass each record to ResultOf, one from records in
 * memory and the other from a stream. The first problem ends the read with a ResultsError, so a
 * caller gets the whole list or none of it.
 */
#include "frontend/ratings/ratings_results.h"

#include <charconv>

#include <fmt/format.h>

#include "frontend/common/table_columns.h"
#include "frontend/common/cells.h"
#include "frontend/common/printable.h"

namespace {

struct ResultColumns {
  std::size_t date, home, away, homeGoals, awayGoals;
  std::optional<std::size_t> by;
};

ResultColumns ColumnsOf(const CsvRecord& header, std::string_view byColumn) {
  std::string problem;
  const auto need = [&](std::string_view name) {
    const auto column = RequiredColumn(header, name, problem);
    if (!column) throw ResultsError(problem);
    return *column;
  };
  // Braces evaluate their entries left to right, so with several columns missing the error names
  // the first in this order. The order must also match the members of ResultColumns.
  ResultColumns c{need("date"), need("home_team"), need("away_team"), need("home_goals"), need("away_goals"), {}};
  if (!byColumn.empty()) c.by = need(byColumn);
  return c;
}

// Being noreturn lets GoalsOf end in a call to this without a return value of its own.
[[noreturn]] void Refuse(long long row, const CsvRecord& header, std::size_t column, const std::string& what) {
  throw ResultsError(fmt::format("row {}, column '{}': {}", row, Printable(Trimmed(header[column])), what));
}

// The name is stored trimmed, so "Arsenal " and "Arsenal" are one team; case is kept as written.
std::string TeamOf(const CsvRecord& record, const CsvRecord& header, std::size_t column, long long row) {
  const std::string_view name = Trimmed(record[column]);
  if (name.empty()) Refuse(row, header, column, "no team");
  return std::string(name);
}

int GoalsOf(const CsvRecord& record, const CsvRecord& header, std::size_t column, long long row) {
  try {
    return GoalsOfText(record[column]);
  } catch (const CellRefusal&) {
    Refuse(row, header, column, fmt::format("'{}' is not a number of goals", Printable(record[column], 40)));
  }
}

// The row's result, or nothing for a row dated `until` or later: it is
// outside the fit, and may be a fixture still to be played (no goals yet),
// so nothing of it but its date is read.
std::optional<ResultRow> ResultOf(const CsvRecord& record, const CsvRecord& header, const ResultColumns& c,
                                  long long row, std::optional<int> until) {
  // Must come before any cell is read: the column indexes were checked against the header only,
  // and a shorter record would be read past its end.
  if (record.size() != header.size())
    throw ResultsError(fmt::format("row {} has {} fields where the header has {}", row, record.size(), header.size()));
  ResultRow r;
  r.row = row;
  const auto day = DayOfDate(record[c.date]);
  if (!day) Refuse(row, header, c.date, fmt::format("'{}' is not a date (YYYY-MM-DD)", Printable(record[c.date], 40)));
  // The bound is exclusive: with until 100, day 99 is kept and day 100 is left out. Without until,
  // no row is dropped.
  if (until && *day >= *until) return std::nullopt;
  r.day = *day;
  r.home = TeamOf(record, header, c.home, row);
  r.away = TeamOf(record, header, c.away, row);
  if (r.home == r.away) Refuse(row, header, c.away, fmt::format("'{}' plays itself", Printable(r.away, 40)));
  r.homeGoals = GoalsOf(record, header, c.homeGoals, row);
  r.awayGoals = GoalsOf(record, header, c.awayGoals, row);
  // An empty cell is accepted here, unlike an empty team name, and gives an empty group.
  if (c.by) r.group = std::string(Trimmed(record[*c.by]));
  return r;
}

}  // namespace

std::vector<ResultRow> ResultsOfRecords(const CsvRecord& header, std::span<const CsvRecord> records,
                                        std::string_view byColumn, std::optional<int> until) {
  const ResultColumns columns = ColumnsOf(header, byColumn);
  std::vector<ResultRow> results;
  results.reserve(records.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    // The number comes from the record's place and not from the results kept, so rows left out
    // still count and messages point at the right row.
    if (auto result = ResultOf(records[i], header, columns, static_cast<long long>(i) + 1, until))
      results.push_back(std::move(*result));
  }
  return results;
}

std::vector<ResultRow> ReadResults(CsvReader& reader, std::string_view byColumn, std::optional<int> until) {
  CsvRecord header;
  if (!reader.next(header)) throw ResultsError("the file is empty");
  const ResultColumns columns = ColumnsOf(header, byColumn);
  std::vector<ResultRow> results;
  // One record is reused for the whole stream; ResultOf copies the text it keeps, so overwriting
  // it is harmless to earlier results.
  CsvRecord record;
  for (long long row = 1; reader.next(record); ++row) {
    if (auto result = ResultOf(record, header, columns, row, until)) results.push_back(std::move(*result));
  }
  return results;
}
