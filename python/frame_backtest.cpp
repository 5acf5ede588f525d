#include "python/frame_backtest.h"

#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "backtest/backtest_figures.h"
#include "backtest/backtest_tally.h"
#include "frontend/backtest_rows.h"
#include "frontend/row_pipeline.h"
#include "python/checked_run.h"
#include "python/frame_cells.h"
#include "python/frame_walk.h"
#include "python/python_json.h"
#include "python/python_options.h"

namespace py = pybind11;

namespace {

// As many rows in flight per thread as rara-cli backtest keeps.
constexpr std::size_t RowsInFlightPerJob = 64;

// The layout of rows that hold only the cells the backtest reads, which
// `read` collects.
BacktestLayout Narrowed(BacktestLayout layout, ColumnsRead& read) {
  for (auto* columns : {&layout.odds, &layout.goals, &layout.handicap, &layout.total, &layout.by}) {
    for (std::size_t& column : *columns) column = read.add(column);
  }
  layout.width = read.columns().size();
  return layout;
}

// The rows priced on `options.jobs` threads and added up in their order.
BacktestTally CheckAll(FrameCells& cells, const BacktestLayout& layout, const BacktestOptions& options) {
  const std::unique_ptr<MatchModel> model = MakeModel(options.model);
  BacktestTally tally(options.by, options.scoring);
  RowPipelineOf<MatchEvaluation> pipeline(
      options.jobs, RowsInFlightPerJob * static_cast<std::size_t>(options.jobs),
      [&](const CsvRecord& record, std::size_t) { return EvaluateRecord(record, layout, options, *model); });
  std::size_t row = 0;
  RunChecked([&] {
    std::vector<CsvRecord> records;
    for (const std::size_t room = pipeline.room(); row < cells.rows() && records.size() < room;) {
      records.push_back(cells.take(row++));
    }
    pipeline.push(std::move(records));
    if (pipeline.empty()) return false;
    for (const auto& [record, match] : pipeline.popConverted()) tally.add(match);
    return true;
  });
  return tally;
}

}  // namespace

py::object BacktestFrame(py::handle frame, const BacktestOptions& options) {
  RequireDataFrame(frame, "backtest");
  if (options.walkXi) return WalkFrame(frame, options);
  std::string problem;
  const auto found = FindLayout(FrameHeader(frame), options, problem);
  if (!found) throw py::value_error(fmt::format("the frame: {}", problem));
  ColumnsRead read;
  const BacktestLayout layout = Narrowed(*found, read);
  FrameCells cells(frame, read.columns());
  return PythonValue(BacktestJson(CheckAll(cells, layout, options)));
}
