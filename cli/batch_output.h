#pragma once

#include <string>

#include "cli/csv_reader.h"
#include "cli/match_run.h"

// The lines a batch writes, one per input row, each ending in "\n".

// The CSV header: the input's header fields, then the result columns:
// return_rate,p_home,p_draw,p_away,exp_home,exp_away, ah<n>_line,ah<n>_home,
// ah<n>_away and ou<n>_line,ou<n>_over,ou<n>_under for n = 1..3, and error.
std::string CsvHeaderLine(const CsvRecord& header);

// One CSV row: the input fields unchanged (a short row is padded to the
// header's width, so the result columns stay under their names), then the
// results, all empty for a failed run, and its message; the cells of a row
// longer than the header that have no name come last, after the message.
std::string CsvResultLine(const CsvRecord& record, std::size_t width, const MatchRun& run);

// One JSON Lines row: the data row's number (from 1), its fields by header
// name, the cells beyond the header as "extra_cells" if there are any, then
// the one-match object.
std::string JsonResultLine(const CsvRecord& header, const CsvRecord& record, long long rowNumber,
                           const MatchRun& run, bool withFit);
