#include "python/frame_conversion.h"

#include <atomic>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include <pybind11/numpy.h>

#include "cli/batch_output.h"
#include "cli/batch_rows.h"
#include "python/python_options.h"

namespace py = pybind11;
using namespace pybind11::literals;

namespace {

// A cell as rara-cli would find it in a CSV file. pandas reads an empty cell
// as NaN, so NaN (and None, pandas.NA) is the empty cell again; anything
// that is neither text nor a number goes in as its str(), which the run
// then takes or refuses like any other text.
std::string CellText(py::handle cell, py::handle missing) {
  if (cell.is_none() || cell.is(missing)) return {};
  if (py::isinstance<py::float_>(cell) && std::isnan(cell.cast<double>())) return {};
  if (py::isinstance<py::str>(cell) || py::isinstance<py::float_>(cell)) return NumberText(cell, "a cell");
  return py::str(cell);
}

// The frame's columns found by rara-cli's rules, as in a batch file whose
// header line holds the frame's column names.
BatchLayout Layout(py::handle frame, const Options& options) {
  CsvRecord header;
  for (py::handle name : frame.attr("columns")) header.push_back(py::str(name));
  std::string problem;
  auto layout = FindColumns(header, options.columns, problem);
  if (!layout) throw py::value_error(problem);
  if (options.model.enabled) {
    const auto quotes = FindQuoteColumns(header, options.model, problem);
    if (!quotes) throw py::value_error(problem);
    layout->quotes = *quotes;
  }
  return *layout;
}

// The columns a row's run reads; the others stay empty, as no run looks at
// them, and are never turned into text.
std::vector<std::size_t> ColumnsRead(const BatchLayout& layout) {
  std::vector<std::size_t> read = {layout.home, layout.draw, layout.away};
  for (const auto& column : {layout.precision, layout.water}) {
    if (column) read.push_back(*column);
  }
  for (const auto& quote : {layout.quotes.total, layout.quotes.handicap}) {
    if (!quote) continue;
    if (quote->line) read.push_back(*quote->line);
    read.insert(read.end(), {quote->home, quote->away});
  }
  return read;
}

// The rows as the records of a batch file with the frame's columns.
std::vector<CsvRecord> Records(py::handle frame, const BatchLayout& layout) {
  const py::object missing = py::module_::import("pandas").attr("NA");
  const py::object columns = frame.attr("iloc");
  std::vector<CsvRecord> records(py::len(frame.attr("index")), CsvRecord(layout.width));
  for (std::size_t c : ColumnsRead(layout)) {
    const py::list cells = columns[py::make_tuple(py::slice(py::none(), py::none(), py::none()), c)].attr("tolist")();
    for (std::size_t r = 0; r < records.size(); ++r) records[r][c] = CellText(cells[r], missing);
  }
  return records;
}

// Each row's result cells, converted on `jobs` threads (the caller's one of
// them) that take the next row as they finish one; cells[r] is row r's.
std::vector<CsvRecord> ResultRows(const std::vector<CsvRecord>& records, const BatchLayout& layout,
                                  const Options& options) {
  std::vector<CsvRecord> cells(records.size());
  std::atomic<std::size_t> next = 0;
  const auto work = [&] {
    for (std::size_t r; (r = next++) < records.size();) cells[r] = ResultCells(ConvertRow(records[r], layout, options));
  };
  std::vector<std::jthread> helpers;
  for (int j = 1; j < options.jobs; ++j) helpers.emplace_back(work);
  work();
  return cells;  // after the helpers are joined
}

// The batch writes lines as their labels and the message as text; every
// other cell is a number in the shortest text that reads back to its double.
bool IsTextColumn(const std::string& name) { return name == "error" || name.ends_with("_line"); }

py::object NumberColumn(const std::vector<CsvRecord>& cells, std::size_t column) {
  py::array_t<double> values(static_cast<py::ssize_t>(cells.size()));
  auto out = values.mutable_unchecked<1>();
  for (std::size_t r = 0; r < cells.size(); ++r) {
    const std::string& text = cells[r][column];
    double value = std::numeric_limits<double>::quiet_NaN();
    std::from_chars(text.data(), text.data() + text.size(), value);
    out(static_cast<py::ssize_t>(r)) = value;
  }
  return values;
}

py::object TextColumn(const std::vector<CsvRecord>& cells, std::size_t column) {
  py::list values(cells.size());
  for (std::size_t r = 0; r < cells.size(); ++r) {
    const std::string& text = cells[r][column];
    // A message quotes the cell it could not read; bytes that are not UTF-8
    // become U+FFFD, as in rara-cli's JSON.
    values[r] = text.empty() ? py::none()
                             : py::reinterpret_steal<py::object>(
                                   PyUnicode_DecodeUTF8(text.data(), static_cast<py::ssize_t>(text.size()), "replace"));
  }
  return values;
}

}  // namespace

py::object ConvertFrame(py::handle frame, const Options& options) {
  const py::module_ pandas = py::module_::import("pandas");
  RequireDataFrame(frame, "convert_frame");
  const BatchLayout layout = Layout(frame, options);
  const std::vector<CsvRecord> records = Records(frame, layout);
  std::vector<CsvRecord> cells;
  {
    py::gil_scoped_release release;
    cells = ResultRows(records, layout, options);
  }
  py::dict results;
  const CsvRecord names = ResultColumnNames();
  for (std::size_t c = 0; c < names.size(); ++c) {
    results[py::str(names[c])] = IsTextColumn(names[c]) ? TextColumn(cells, c) : NumberColumn(cells, c);
  }
  const py::object appended = pandas.attr("DataFrame")(results, "index"_a = frame.attr("index"));
  return pandas.attr("concat")(py::make_tuple(frame, appended), "axis"_a = 1);
}
