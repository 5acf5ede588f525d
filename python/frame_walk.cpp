#include "python/frame_walk.h"

#include <string>
#include <vector>

#include <fmt/format.h>

#include "frontend/backtest/ratings_backtest.h"
#include "python/frame_cells.h"
#include "python/python_writer.h"

namespace py = pybind11;

namespace {

// The layout of rows that hold only the cells the walk reads, which `read`
// collects.
WalkLayout Narrowed(WalkLayout layout, ColumnsRead& read) {
  BacktestLayout& backtest = layout.backtest;
  for (auto* columns : {&backtest.odds, &backtest.goals, &backtest.by}) {
    for (std::size_t& column : *columns) column = read.add(column);
  }
  read.add(backtest.handicap);
  read.add(backtest.total);
  if (backtest.date) backtest.date = read.add(*backtest.date);
  for (std::size_t* column : {&layout.date, &layout.home, &layout.away}) *column = read.add(*column);
  if (layout.league) layout.league = read.add(*layout.league);
  backtest.width = read.columns().size();
  // Messages name the columns by the frame's names, in the narrow order.
  CsvRecord header(backtest.width);
  for (std::size_t i = 0; i < backtest.width; ++i) header[i] = backtest.header[read.columns()[i]];
  backtest.header = std::move(header);
  return layout;
}

}  // namespace

py::object WalkFrame(py::handle frame, const BacktestOptions& options) {
  std::string problem;
  const auto found = FindWalkLayout(FrameHeader(frame), options, problem);
  if (!found) throw py::value_error(fmt::format("the frame: {}", problem));
  ColumnsRead read;
  const WalkLayout layout = Narrowed(*found, read);
  FrameCells cells(frame, read.columns());
  std::vector<WalkRow> rows;
  rows.reserve(cells.rows());
  for (std::size_t row = 0; row < cells.rows(); ++row) rows.push_back(ReadWalkRow(cells.take(row), layout, options));
  WalkTallies tallies = [&] {
    const py::gil_scoped_release released;
    return RunWalkBacktest(rows, options);
  }();
  return PythonObjectOf([&](ValueWriter& out) { WriteWalk(out, tallies, options); });
}
