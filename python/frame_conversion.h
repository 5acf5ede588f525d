#pragma once

#include <pybind11/pybind11.h>

#include "frontend/match/match_options.h"

// rara.convert_frame: every row of a pandas DataFrame converted as rara-cli
// --batch converts the rows of a CSV file. The odds columns (and the
// optional precision and water columns) are found by rara-cli's rules
// (names in any case, blanks around them ignored), each row is run by the
// batch's own row conversion, and its results are stored as the values the
// batch's cells read back to (frame_results.h), so the two cannot disagree.
// A cell is read as rara-cli would read it from a file (frame_cells.h).
//
// The rows are converted on options.jobs threads with the GIL released;
// the result keeps the input's order. Returns a new DataFrame: the input's
// index and (copied) columns, then the batch's result columns under the
// batch's names, numbers as float64 (NaN where the run never got there),
// lines and error as text, None where empty; with options.markets, the
// batch's market columns after them (frame_markets.h). Raises ValueError when a column
// is missing or named twice, with rara-cli's message, or when the frame
// already has a result column; KeyboardInterrupt on Ctrl+C.
pybind11::object ConvertFrame(pybind11::handle frame, const Options& options);
