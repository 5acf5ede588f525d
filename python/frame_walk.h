#pragma once

#include <pybind11/pybind11.h>

#include "frontend/backtest/backtest_options.h"

// rara.backtest(model="ratings"): the figures rara-cli backtest --model
// ratings --format json prints for the frame's rows, as a dict. The frame's
// cells are read as convert_frame reads them (frame_cells.h), so a date
// column must hold texts YYYY-MM-DD, as read_csv leaves them. The walk runs
// with the GIL released, on options.jobs threads, one league at a time per
// thread; Ctrl+C stops it within a step of its fits (KeyboardInterrupt). Raises ValueError with
// rara-cli's message when the frame lacks a column the walk needs.
pybind11::object WalkFrame(pybind11::handle frame, const BacktestOptions& options);
