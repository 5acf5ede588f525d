#pragma once

#include <optional>
#include <string>

#include "frontend/common/csv_reader.h"
#include "frontend/common/value_writer.h"
#include "frontend/match/match_run.h"

// The lines a batch writes, one per input row, each ending in "\n".

// The result columns, in order: return_rate,p_home,p_draw,p_away,exp_home,
// exp_away, then ah<n>_line,ah<n>_value,ah<n>_home,ah<n>_away for n = 1..3,
// then ou<n>_line,ou<n>_value,ou<n>_over,ou<n>_under, and error.
CsvRecord ResultColumnNames();

// One match under those names. Each cell holds what the run produced, so a
// run that failed late keeps its rates, expectations and lines, with the
// message in the last cell; a cell the run never reached is empty.
CsvRecord ResultCells(const MatchRun& run);

// The CSV header: the input's header fields, then ResultColumnNames(), then
// the markets' columns when they are asked for (frontend/batch/market_columns.h).
std::string CsvHeaderLine(const CsvRecord& header, const std::optional<MarketOptions>& markets = std::nullopt);

// One CSV row: the input fields unchanged (a short row is padded to the
// header's width, so the result columns stay under their names), then
// ResultCells(run), then the markets' cells if the run has them; the cells
// of a row longer than the header that have no name come last.
std::string CsvResultLine(const CsvRecord& record, std::size_t width, const MatchRun& run);

// The keys a JSON Lines row opens with, written into an object the caller
// holds open: "row", the data row's number (from 1), "columns", its fields
// by header name, and "extra_cells", the cells beyond the header, if there
// are any.
void WriteRowSource(ValueWriter& out, const CsvRecord& header, const CsvRecord& record, long long rowNumber);

// One JSON Lines row: the row's source as above, then the one-match
// object's keys.
std::string JsonResultLine(const CsvRecord& header, const CsvRecord& record, long long rowNumber,
                           const MatchRun& run, bool withFit);
