#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cli/csv_reader.h"
#include "cli/match_run.h"
#include "cli/options.h"

// Where a batch finds its inputs: the positions of the three odds columns and
// of the optional precision and water columns in the header line.
struct BatchLayout {
  std::size_t width = 0;  // fields in the header line
  std::size_t home = 0, draw = 0, away = 0;
  std::optional<std::size_t> precision, water;
};

// Finds the columns `names` (home, draw, away) and "precision" and "water",
// each the header field equal to the name ignoring ASCII case and
// surrounding blanks. Sets `problem` to a message naming a missing odds
// column and the columns there are, or a column that two fields name (which
// of them holds the odds is a guess this never makes).
//   home,draw,away,Home -> "column 'home' is named twice: fields 1 and 4"
std::optional<BatchLayout> FindColumns(const CsvRecord& header, const std::array<std::string, 3>& names,
                                       std::string& problem);

// The column named `name` (ignoring ASCII case and surrounding blanks), or
// nothing; sets `problem` when two columns are.
std::optional<std::size_t> ColumnNamed(const CsvRecord& header, std::string_view name, std::string& problem);

// The first 20 column names for a message, each cut to 40 bytes.
std::string ColumnList(const CsvRecord& header);

// `text` fit for one line of a message on a terminal: control bytes as
// \xNN, and cut after `limit` bytes (at a character boundary) with "...".
//   "1.22\n" -> "1.22\x0A"
std::string Printable(std::string_view text, std::size_t limit = 200);

// Converts one data row. A row whose field count differs from the header's,
// or whose precision cell is not 3 to 7, is not run and gets its own message;
// an empty precision or water cell falls back to the command line's value.
// Never throws: whatever goes wrong ends up in the run's error.
MatchRun ConvertRow(const CsvRecord& record, const BatchLayout& layout, const Options& options);
