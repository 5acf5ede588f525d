#pragma once

#include <pybind11/pybind11.h>

#include "cli/options.h"

// rara.convert_frame: every row of a pandas DataFrame converted as rara-cli
// --batch converts the rows of a CSV file. The odds columns (and the
// optional precision and water columns) are found by rara-cli's rules
// (names in any case, blanks around them ignored), each row is run by the
// batch's own row conversion, and the result cells are the batch's, so the
// two cannot disagree. A cell is read as rara-cli would read it from a file:
// a text as it stands, a number as its shortest text, and a missing value
// (None, NaN, pandas.NA) as an empty cell.
//
// The rows are converted on options.jobs threads with the GIL released; the
// result keeps the input's order. Returns a new DataFrame: the input's index
// and columns, then the batch's result columns under the batch's names,
// numbers as float64 (NaN where the run never got there), lines as text and
// error as text, None where empty. Raises ValueError when a column is
// missing or named twice, with rara-cli's message.
pybind11::object ConvertFrame(pybind11::handle frame, const Options& options);
