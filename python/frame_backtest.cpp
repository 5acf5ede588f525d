/*
 * Runs a backtest over a Python data frame and returns the tally as a Python object. A walk is
 * handed to WalkFrame whole; otherwise the layout is found from the frame's header, the cells are
 * read by it, and the rows are tallied in steps that Ctrl+C can interrupt.
 */
#include "python/frame_backtest.h"

#include <string>

#include <fmt/format.h>

#include "backtest/backtest_tally.h"
#include "frontend/backtest/backtest_output.h"
#include "frontend/backtest/backtest_rows.h"
#include "frontend/backtest/backtest_run.h"
#include "python/checked_run.h"
#include "python/frame_cells.h"
#include "python/frame_walk.h"
#include "python/python_writer.h"
#include "python/python_options.h"

namespace py = pybind11;

namespace {

// The rows priced on `options.jobs` threads and added up in their order.
BacktestTally CheckAll(FrameCells& cells, const BacktestLayout& layout, const BacktestOptions& options) {
  FrameRowSource source(cells);
  BacktestLoop loop(source, options, ModelEvaluation(layout, options));
  // The steps run with the GIL released, so code they reach must take it before touching a Python
  // object.
  RunChecked([&] { return loop.step(); });
  return loop.takeTally();
}

}  // namespace

py::object BacktestFrame(py::handle frame, const BacktestOptions& options) {
  RequireDataFrame(frame, "backtest");
  if (options.walk) return WalkFrame(frame, options);
  std::string problem;
  const auto found = FindLayout(FrameHeader(frame), options, problem);
  if (!found) throw py::value_error(fmt::format("the frame: {}", problem));
  ColumnsRead read;
  // Must come before FrameCells is built, which takes its columns from `read`.
  const BacktestLayout layout = Narrowed(*found, read);
  FrameCells cells(frame, read.columns());
  const BacktestTally tally = CheckAll(cells, layout, options);
  return PythonObjectOf([&](ValueWriter& out) { WriteBacktest(out, tally); });
}
