#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "frontend/common/csv_reader.h"
#include "frontend/common/table_columns.h"
#include "frontend/match/match_options.h"
#include "frontend/match/match_run.h"
#include "frontend/batch/model_rows.h"
#include "frontend/common/printable.h"

// Where a batch finds its inputs: the positions of the three odds columns and
// of the optional precision and water columns in the header line.
struct BatchLayout {
  std::size_t width = 0;  // fields in the header line
  std::size_t home = 0, draw = 0, away = 0;
  std::optional<std::size_t> precision, water;
  QuoteLayout quotes;  // the market model's quote columns, when asked for
  std::string waterName;  // the water column as messages name it: "column 'water'"
};

// Finds the columns `names` (home, draw, away) and "precision" and "water",
// each the header field equal to the name ignoring ASCII case and
// surrounding blanks. Sets `problem` to a message naming a missing odds
// column and the columns there are, or a column that two fields name (which
// of them holds the odds is a guess this never makes).
//   home,draw,away,Home -> "column 'home' is named twice: fields 1 and 4"
std::optional<BatchLayout> FindColumns(const CsvRecord& header, const std::array<std::string, 3>& names,
                                       std::string& problem);

// Why JSON Lines, which holds a row's cells by their columns' names, cannot
// write rows under `header`: two columns of one name, of which it would keep
// one. Names are compared as they stand, as JSON keys are.
//   home,draw,away,x,x -> "column 'x' is named twice; --format jsonl needs distinct names"
//   home,draw,away,X,x -> nothing
std::optional<std::string> JsonLinesNameProblem(const CsvRecord& header);

// Converts one data row. A row whose field count differs from the header's,
// or whose precision cell is not 3 to 7, is not run and gets its own message;
// an empty precision or water cell falls back to the command line's value.
// A water cell the run cannot read fails the row where the run reads it,
// with the message naming the column: "column 'water': 'nan' is not a valid
// floating point value.".
// Never throws: whatever goes wrong ends up in the run's error.
MatchRun ConvertRow(const CsvRecord& record, const BatchLayout& layout, const Options& options);
