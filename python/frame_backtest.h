#pragma once

#include <pybind11/pybind11.h>

#include "frontend/backtest/backtest_options.h"

// rara.backtest: the figures rara-cli backtest --format json prints for the
// frame's rows, as a dict. The rows are read as convert_frame reads them
// (frame_cells.h) and priced and checked by rara-cli backtest's own row
// code on options.jobs threads with the GIL released; the figures are its
// JSON value, made into Python objects. Raises ValueError with rara-cli's
// message when the frame lacks a column the options name, and
// KeyboardInterrupt on Ctrl+C.
pybind11::object BacktestFrame(pybind11::handle frame, const BacktestOptions& options);
