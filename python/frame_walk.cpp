/*
 * Runs the ratings backtest over a pandas frame: the layout found from the header is renumbered to
 * the columns the walk reads, the frame's cells become WalkRow values, and the resulting tallies
 * are written out as Python objects. The rows are complete before the run starts, because it works
 * without the GIL.
 */
#include "python/frame_walk.h"

#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "frontend/backtest/ratings_backtest.h"
#include "python/checked_run.h"
#include "python/frame_cells.h"
#include "python/python_writer.h"

namespace py = pybind11;

namespace {

// The layout of rows that hold only the cells the walk reads, which `read`
// collects: the walk's own columns, then the backtest's.
WalkLayout Narrowed(WalkLayout layout, ColumnsRead& read) {
  // Each index is replaced by the one add returns, so the layout then counts within the narrowed
  // row, not the frame.
  for (std::size_t* column : {&layout.date, &layout.home, &layout.away}) *column = read.add(*column);
  if (layout.league) layout.league = read.add(*layout.league);
  layout.backtest = ::Narrowed(std::move(layout.backtest), read);
  return layout;
}

}  // namespace

py::object WalkFrame(py::handle frame, const BacktestOptions& options) {
  std::string problem;
  const auto found = FindWalkLayout(FrameHeader(frame), options, problem);
  if (!found) throw py::value_error(fmt::format("the frame: {}", problem));
  ColumnsRead read;
  // Must come before FrameCells is built: read.columns() is complete only once Narrowed has
  // collected the indices.
  const WalkLayout layout = Narrowed(*found, read);
  FrameCells cells(frame, read.columns());
  std::vector<WalkRow> rows;
  rows.reserve(cells.rows());
  for (std::size_t row = 0; row < cells.rows(); ++row) rows.push_back(ReadWalkRow(cells.take(row), layout, options));
  std::optional<WalkTallies> tallies;
  RunStoppable([&](const FitStop& stop) { tallies = RunWalkBacktest(rows, options, stop); });
  return PythonObjectOf([&](ValueWriter& out) { WriteWalk(out, *tallies, options); });
}
