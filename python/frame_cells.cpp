/*
 * Reads chosen columns of a pandas frame into text cells and hands them out as narrow CSV rows.
 * ColumnsRead gathers the frame columns and gives each its place in those rows, and Narrowed
 * rewrites a layout to the same places. FrameCells is then built from the collected list, whose
 * order becomes the cell order, so every column must be added before that. The constructor does
 * all the work on Python objects; take only moves finished strings out.
 */
#include "python/frame_cells.h"

#include <cmath>
#include <cstdint>

#include <pybind11/numpy.h>

#include "python/python_numbers.h"

namespace py = pybind11;

namespace {

// How many cells are read between two looks for a signal.
constexpr std::size_t CellsPerSignalCheck = 4096;

// Row 0 passes the test too, so even a short column looks for a signal once. The exception a
// handler raised is carried on as a C++ throw, which ends the read.
void CheckSignals(std::size_t row) {
  if (row % CellsPerSignalCheck == 0 && PyErr_CheckSignals() != 0) throw py::error_already_set();
}

std::string CellText(py::handle cell, py::handle missing) {
  // Tested first, since the str() fallback below would turn a missing value into a word instead of
  // an empty cell.
  if (IsMissingValue(cell, missing)) return {};
  // True is an int to Python, but the file would hold the word.
  if (py::isinstance<py::bool_>(cell)) return py::str(cell);
  if (auto date = DateTextOf(cell)) return std::move(*date);
  auto text = NumberTextOf(cell);
  if (!text) return py::str(cell);
  return std::move(*text);
}

// A column of numpy floats (float64, float32, float16: each widened
// exactly) read straight from the array; NaN is the empty cell.
std::vector<std::string> FloatCells(const py::array& values) {
  const auto doubles = py::array_t<double, py::array::forcecast>::ensure(values);
  const auto view = doubles.unchecked<1>();
  std::vector<std::string> cells(static_cast<std::size_t>(view.shape(0)));
  for (std::size_t r = 0; r < cells.size(); ++r) {
    CheckSignals(r);
    const double value = view(static_cast<py::ssize_t>(r));
    // A NaN is skipped because the cells start out as empty strings.
    if (!std::isnan(value)) cells[r] = ShortestText(value);
  }
  return cells;
}

// Whole is the 64-bit type of the column's own signedness, so narrower integers widen without loss
// and a uint64 above the int64 range keeps its value. There is no empty case, as these dtypes
// cannot hold a missing value.
template <typename Whole>
std::vector<std::string> WholeCells(const py::array& values) {
  const auto wholes = py::array_t<Whole, py::array::forcecast>::ensure(values);
  const auto view = wholes.template unchecked<1>();
  std::vector<std::string> cells(static_cast<std::size_t>(view.shape(0)));
  for (std::size_t r = 0; r < cells.size(); ++r) {
    CheckSignals(r);
    cells[r] = std::to_string(view(static_cast<py::ssize_t>(r)));
  }
  return cells;
}

// Any other column (object, bool, pandas' own types) through its Python
// objects.
std::vector<std::string> ObjectCells(const py::object& column, py::handle missing) {
  const py::list values = column.attr("tolist")();
  std::vector<std::string> cells(values.size());
  for (std::size_t r = 0; r < cells.size(); ++r) {
    CheckSignals(r);
    cells[r] = CellText(values[r], missing);
  }
  return cells;
}

// Picks the reader by dtype: numpy floats and integers go through typed arrays, while numpy's bool
// and datetime kinds fall through to the object path, where CellText decides cell by cell.
std::vector<std::string> ColumnCells(const py::object& column, py::handle missing) {
  const py::object type = column.attr("dtype");
  // numpy's own dtypes only: pandas' nullable Int64 is kind 'i' as well, but
  // holds pandas.NA, which no int64 array can.
  if (py::isinstance<py::dtype>(type)) {
    const char kind = type.attr("kind").cast<char>();
    const py::array values = column.attr("to_numpy")();
    if (kind == 'f') return FloatCells(values);
    if (kind == 'i') return WholeCells<std::int64_t>(values);
    if (kind == 'u') return WholeCells<std::uint64_t>(values);
  }
  return ObjectCells(column, missing);
}

}  // namespace

CsvRecord FrameHeader(py::handle frame) {
  CsvRecord header;
  for (py::handle name : frame.attr("columns")) header.push_back(py::str(name));
  return header;
}

std::size_t ColumnsRead::add(std::size_t column) {
  // try_emplace leaves an existing entry alone, so a repeated column gets its first place back:
  // adding 7, 2, 7 returns 0, 1, 0 and keeps the columns 7, 2.
  const auto [at, added] = m_positions.try_emplace(column, m_columns.size());
  if (added) m_columns.push_back(column);
  return at->second;
}

void ColumnsRead::add(std::optional<QuotePositions>& quote) {
  if (!quote) return;
  if (quote->line) quote->line = add(*quote->line);
  quote->home = add(quote->home);
  quote->away = add(quote->away);
}

BacktestLayout Narrowed(BacktestLayout layout, ColumnsRead& read) {
  for (auto* columns : {&layout.odds, &layout.goals, &layout.by}) {
    for (std::size_t& column : *columns) column = read.add(column);
  }
  read.add(layout.handicap);
  read.add(layout.total);
  if (layout.date) layout.date = read.add(*layout.date);
  // Taken after all the adds, and it also counts columns the caller put into `read` earlier.
  layout.width = read.columns().size();
  CsvRecord header(layout.width);
  // layout.header is still the frame's full header here, indexed by frame column, so it may be
  // replaced only after this loop. With columns 5, 2 read, the new header is the old names 5 and
  // 2.
  for (std::size_t i = 0; i < layout.width; ++i) header[i] = layout.header[read.columns()[i]];
  layout.header = std::move(header);
  return layout;
}

FrameCells::FrameCells(py::handle frame, const std::vector<std::size_t>& columns)
    : m_rows(py::len(frame.attr("index"))) {
  const py::object missing = py::module_::import("pandas").attr("NA");
  const py::object byPosition = frame.attr("iloc");
  for (std::size_t column : columns) {
    // Selected by position, because a lookup by name would give a frame rather than a series when
    // two columns share the name.
    const py::object series = byPosition[py::make_tuple(py::slice(py::none(), py::none(), py::none()), column)];
    m_cells.push_back(ColumnCells(series, missing));
  }
}

// A second take of the same row would find moved-from strings. Different rows touch different
// strings, so threads need no lock between them.
CsvRecord FrameCells::take(std::size_t row) {
  CsvRecord record;
  record.reserve(m_cells.size());
  for (auto& column : m_cells) record.push_back(std::move(column[row]));
  return record;
}
