#pragma once

#include <pybind11/pybind11.h>

#include "cli/backtest_options.h"

// rara.backtest: the figures rara-cli backtest --format json prints for the
// frame, as a dict. The frame goes to rara-cli's own backtest as the CSV
// text pandas writes of it (no index; a float as its shortest text, NaN as
// an empty cell), so the figures are the command's. The rows are priced
// with the GIL released. Raises ValueError with rara-cli's message when the
// frame lacks a column the options name.
pybind11::object BacktestFrame(pybind11::handle frame, const BacktestOptions& options);
