#include "python/frame_conversion.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "frontend/batch/batch_output.h"
#include "frontend/batch/batch_run.h"
#include "frontend/batch/market_columns.h"
#include "python/checked_run.h"
#include "python/frame_cells.h"
#include "python/frame_markets.h"
#include "python/frame_results.h"
#include "python/python_options.h"

namespace py = pybind11;
using namespace pybind11::literals;

namespace {

// Result columns under their names, in the order the batch writes them.
using Columns = std::vector<std::pair<std::string, py::array>>;

// The frame's columns found by rara-cli's rules, as in a batch file whose
// header line holds the frame's column names.
BatchLayout Layout(const CsvRecord& header, const Options& options) {
  std::string problem;
  auto layout = BatchLayoutOf(header, options, problem);
  if (!layout) throw py::value_error(problem);
  return *layout;
}

// The layout of rows that hold only the cells a run reads, which `read`
// collects; the others no run looks at, so they are never made into text.
BatchLayout Narrowed(BatchLayout layout, ColumnsRead& read) {
  for (std::size_t* column : {&layout.home, &layout.draw, &layout.away}) *column = read.add(*column);
  for (auto* column : {&layout.precision, &layout.water}) {
    if (*column) *column = read.add(**column);
  }
  read.add(layout.quotes.total);
  read.add(layout.quotes.handicap);
  layout.width = read.columns().size();
  return layout;
}

// Converting its own output again would put every result column in twice.
void RequireNoResultColumns(const CsvRecord& header, const Options& options) {
  CsvRecord names = ResultColumnNames();
  if (options.markets) {
    for (std::string& name : MarketColumnNames(*options.markets)) names.push_back(std::move(name));
  }
  CsvRecord taken;
  for (const std::string& name : names) {
    if (std::find(header.begin(), header.end(), name) != header.end()) taken.push_back(name);
  }
  if (taken.empty()) return;
  throw py::value_error("the frame already has the result columns " + ColumnList(taken) +
                        "; drop or rename them first");
}

// The input's columns (copied, as a new frame must not share them) and the
// result arrays (not copied) in one frame, with the input's index. Each
// column stays its own block, so no array is copied to gather the columns
// of one type.
py::object JoinedFrame(py::handle frame, const Columns& results) {
  const py::module_ pandas = py::module_::import("pandas");
  const py::object byPosition = frame.attr("iloc");
  const std::size_t width = py::len(frame.attr("columns"));
  py::dict columns;
  py::list names;
  for (std::size_t c = 0; c < width; ++c) {
    const py::object series = byPosition[py::make_tuple(py::slice(py::none(), py::none(), py::none()), c)];
    columns[py::int_(c)] = series.attr("array").attr("copy")();
  }
  for (std::size_t c = 0; c < results.size(); ++c) {
    columns[py::int_(width + c)] = results[c].second;
    names.append(results[c].first);
  }
  py::object joined = pandas.attr("DataFrame")(columns, "index"_a = frame.attr("index"), "copy"_a = false);
  joined.attr("columns") = frame.attr("columns").attr("append")(pandas.attr("Index")(names, "dtype"_a = "object"));
  return joined;
}

// Converts every row on `options.jobs` threads, each storing its row's
// results in its place, so the order never changes. Raises here what
// stopped the rows: Ctrl+C's KeyboardInterrupt, or a worker's failure (only
// running out of memory). `markets` is null when no markets are asked for.
void ConvertRows(FrameCells& cells, FrameResults& results, FrameMarkets* markets, const BatchLayout& layout,
                 const Options& options) {
  // Nothing is left for the calling thread to put in place.
  struct Stored {};
  FrameRowSource source(cells);
  BatchLoop<Stored> loop(
      source, layout, options,
      [&](const CsvRecord&, std::size_t row, const MatchRun& run) {
        results.store(row, run);
        if (markets) markets->store(row, run);
        return Stored{};
      },
      [](const CsvRecord&, Stored&) {});
  RunChecked([&] { return loop.step(); });
}

}  // namespace

py::object ConvertFrame(py::handle frame, const Options& options) {
  RequireDataFrame(frame, "convert_frame");
  const CsvRecord header = FrameHeader(frame);
  RequireNoResultColumns(header, options);
  ColumnsRead read;
  const BatchLayout layout = Narrowed(Layout(header, options), read);
  FrameCells cells(frame, read.columns());
  FrameResults results(cells.rows());
  std::optional<FrameMarkets> markets;
  if (options.markets) markets.emplace(cells.rows(), *options.markets);
  ConvertRows(cells, results, markets ? &*markets : nullptr, layout, options);
  Columns columns = results.columns();
  if (markets) {
    for (auto& column : markets->columns()) columns.push_back(std::move(column));
  }
  return JoinedFrame(frame, columns);
}
