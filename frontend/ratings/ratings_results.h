#pragma once

#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/common/csv_reader.h"
#include "frontend/common/table_columns.h"

// Past results as the ratings read them: one row per finished match, from a
// CSV with the columns date, home_team, away_team, home_goals and away_goals
// (any order, names matched ignoring ASCII case and surrounding blanks,
// other columns ignored), and optionally the column the fit is split by.

struct ResultRow {
  int day = 0;
  std::string home, away;
  int homeGoals = 0, awayGoals = 0;
  std::string group;    // the --by column's cell, or empty without --by
  long long row = 0;    // the data row, 1 for the first after the header
};

// A result the ratings cannot take, or a file that is not a table of them;
// the message names the row and column ("row 3, column 'date': '2019-02-30'
// is not a date (YYYY-MM-DD)").
class ResultsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The results of `records` under `header`; `byColumn` empty for none. A
// row dated `until` or later is outside the fit and may be a fixture not
// yet played: it is left out once its date is read, its other cells
// unchecked. Throws ResultsError for the first thing that will not do:
//   no home_team column        -> "no column 'home_team'; the columns are date, home, ..."
//   row 2: Arsenal v Arsenal   -> "row 2, column 'away_team': 'Arsenal' plays itself"
//   row 4: home_goals "-1"     -> "row 4, column 'home_goals': '-1' is not a number of goals"
//   row 5: 4 fields under 5    -> "row 5 has 4 fields where the header has 5"
//   row 6: home_goals "", dated `until` -> left out
std::vector<ResultRow> ResultsOfRecords(const CsvRecord& header, std::span<const CsvRecord> records,
                                        std::string_view byColumn, std::optional<int> until = std::nullopt);

// The same, reading the whole of a CSV stream (header line first). Throws
// ResultsError as above, "the file is empty" for no header, and the reader's
// own errors.
std::vector<ResultRow> ReadResults(CsvReader& reader, std::string_view byColumn,
                                   std::optional<int> until = std::nullopt);
