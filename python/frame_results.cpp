#include "python/frame_results.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string_view>

#include "engine/conversion.h"
#include "engine/number_text.h"
#include "frontend/batch/batch_output.h"

namespace py = pybind11;
using namespace pybind11::literals;

namespace {

constexpr double Empty = std::numeric_limits<double>::quiet_NaN();

// The batch writes the line labels and the message as text; every other
// cell is a number.
bool IsTextColumn(const std::string& name) { return name == "error" || name.ends_with("_line"); }

// The double a cell's text reads back to, as Python's float() reads it: a
// text beyond the double range is an infinity or a zero.
//   "1.94" -> 1.94   "INF" -> inf   "1E-400" -> 0
double ReadBack(std::string_view text) {
  double value = Empty;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc::result_out_of_range) return value;
  const bool negative = text.starts_with('-');
  const bool small = text.find("E-") != std::string_view::npos || text.find("e-") != std::string_view::npos;
  const double size = small ? 0.0 : std::numeric_limits<double>::infinity();
  return negative ? -size : size;
}

py::str DecodedText(const std::string& text) {
  // A message quotes the cell it could not read; bytes that are not UTF-8
  // become U+FFFD, as in rara-cli's JSON.
  const auto decoded = py::reinterpret_steal<py::str>(
      PyUnicode_DecodeUTF8(text.data(), static_cast<py::ssize_t>(text.size()), "replace"));
  if (!decoded) throw py::error_already_set();
  return decoded;
}

// An object array of `rows` Nones.
py::array NoneArray(std::size_t rows) {
  return py::module_::import("numpy").attr("full")(rows, py::none(), "dtype"_a = "object");
}

}  // namespace

FrameResults::FrameResults(std::size_t rows) : m_rows(rows) {
  std::size_t numbers = 0, lines = 0;
  for (const std::string& name : ResultColumnNames()) {
    if (name == "error") continue;
    ++(IsTextColumn(name) ? lines : numbers);
  }
  if (lines != 2 * ReportedRows) throw std::logic_error("the batch's line columns are not the ones stored here");
  for (std::size_t c = 0; c < numbers; ++c) {
    m_numbers.emplace_back(static_cast<py::ssize_t>(rows));
    m_numberData.push_back(m_numbers.back().mutable_data());
  }
  m_labelCodes.assign(lines, std::vector<std::uint32_t>(rows, 0));
}

void FrameResults::storeNumber(std::size_t& column, std::size_t row, double value) {
  m_numberData[column++][row] = value;
}

std::uint32_t FrameResults::labelCode(const std::string& label) {
  const auto [at, added] = m_labelIndex.try_emplace(label, static_cast<std::uint32_t>(m_labels.size()));
  if (added) m_labels.push_back(label);
  return at->second + 1;
}

// The cells in the order and with the values of ResultCells (batch_output):
// return rate and probabilities, expectations, then per market three rows of
// line, value and the two scaled prices as the report printed them, and the
// message.
void FrameResults::store(std::size_t row, const MatchRun& run) {
  const ConversionReport& report = run.report;
  std::size_t number = 0;
  const auto& margin = report.margin;
  for (double value : {margin ? margin->returnRate : Empty, margin ? margin->probs.home : Empty,
                       margin ? margin->probs.draw : Empty, margin ? margin->probs.away : Empty}) {
    storeNumber(number, row, value);
  }
  const auto& expectations = report.expectations;
  storeNumber(number, row, expectations ? expectations->home : Empty);
  storeNumber(number, row, expectations ? expectations->away : Empty);
  // The batch writes a scaled price as the report's text of it.
  const auto scaled = [](const std::optional<double>& price) { return price ? ReadBack(FloatText(*price)) : Empty; };
  std::vector<const std::string*> labels;
  for (Market market : Markets) {
    const std::vector<RankedRow>& rows = report.rows(market);
    for (std::size_t n = 0; n < static_cast<std::size_t>(ReportedRows); ++n) {
      const RankedRow* ranked = n < rows.size() ? &rows[n] : nullptr;
      labels.push_back(ranked ? &ranked->label : nullptr);
      storeNumber(number, row, ranked ? ranked->value : Empty);
      storeNumber(number, row, ranked ? scaled(ranked->scaledHome) : Empty);
      storeNumber(number, row, ranked ? scaled(ranked->scaledAway) : Empty);
    }
  }
  const std::lock_guard lock(m_mutex);
  for (std::size_t c = 0; c < labels.size(); ++c) {
    if (labels[c] && !labels[c]->empty()) m_labelCodes[c][row] = labelCode(*labels[c]);
  }
  if (run.error && !run.error->empty()) m_errors.emplace_back(row, *run.error);
}

std::vector<std::pair<std::string, py::array>> FrameResults::columns() const {
  std::vector<py::object> labels;
  for (const std::string& label : m_labels) labels.push_back(DecodedText(label));
  std::vector<std::pair<std::string, py::array>> columns;
  std::size_t number = 0, line = 0;
  for (const std::string& name : ResultColumnNames()) {
    if (!IsTextColumn(name)) {
      columns.emplace_back(name, m_numbers[number++]);
      continue;
    }
    py::array cells = NoneArray(m_rows);
    auto* objects = static_cast<PyObject**>(cells.mutable_data());
    const auto put = [&](std::size_t row, py::object text) {
      Py_SETREF(objects[row], text.release().ptr());
    };
    if (name == "error") {
      for (const auto& [row, message] : m_errors) put(row, DecodedText(message));
    } else {
      const std::vector<std::uint32_t>& codes = m_labelCodes[line++];
      for (std::size_t row = 0; row < m_rows; ++row) {
        if (codes[row] != 0) put(row, labels[codes[row] - 1]);
      }
    }
    columns.emplace_back(name, std::move(cells));
  }
  return columns;
}
