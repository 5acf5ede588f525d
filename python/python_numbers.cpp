#include "python/python_numbers.h"

#include <cmath>

#include <fmt/format.h>

namespace py = pybind11;

namespace {

std::string TypeName(py::handle value) { return py::str(py::type::handle_of(value).attr("__name__")); }

bool IsInstanceOf(py::handle value, const char* abstractType) {
  return py::isinstance(value, py::module_::import("numbers").attr(abstractType));
}

// Python int, or an integral type that says so. bool is an int to Python,
// but a truth value is no number here; numpy.bool_ is neither Integral nor
// Real, so it never gets this far.
bool IsWhole(py::handle value) {
  if (py::isinstance<py::bool_>(value)) return false;
  return py::isinstance<py::int_>(value) || IsInstanceOf(value, "Integral");
}

// The decimal text of an integral value, through its __index__.
std::string IndexText(py::handle value) {
  const auto index = py::reinterpret_steal<py::object>(PyNumber_Index(value.ptr()));
  if (!index) throw py::error_already_set();
  return py::str(index);
}

}  // namespace

std::string ShortestText(double value) { return fmt::format("{}", value); }

std::optional<std::string> NumberTextOf(py::handle value) {
  if (py::isinstance<py::str>(value)) return value.cast<std::string>();
  // numpy.float64 is a subclass of float, so this is its path too.
  if (py::isinstance<py::float_>(value)) return ShortestText(value.cast<double>());
  if (IsWhole(value)) return IndexText(value);
  if (!py::isinstance<py::bool_>(value) && IsInstanceOf(value, "Real")) {
    // float() of a numpy.float32 is its exact value as a double.
    return ShortestText(py::float_(py::reinterpret_borrow<py::object>(value)).cast<double>());
  }
  // A Decimal is no Real to Python, but it is a number written in decimal,
  // and its own text says it exactly, as a cell of a file would.
  if (py::isinstance(value, py::module_::import("decimal").attr("Decimal"))) return py::str(value).cast<std::string>();
  return std::nullopt;
}

std::string NumberText(py::handle value, const char* what) {
  if (auto text = NumberTextOf(value)) return std::move(*text);
  throw py::type_error(fmt::format("{} must be a text or a number, not {}", what, TypeName(value)));
}

std::string WholeNumberText(py::handle value, const char* what) {
  if (!IsWhole(value)) {
    throw py::type_error(fmt::format("{} must be an int, not {}", what, TypeName(value)));
  }
  return IndexText(value);
}

std::optional<std::string> DateTextOf(py::handle value) {
  if (!py::isinstance(value, py::module_::import("datetime").attr("date"))) return std::nullopt;
  // NaT is a datetime to Python, and unequal to itself as NaN is (asked
  // without RichCompareBool, which takes an object as equal to itself).
  const auto unequal = py::reinterpret_steal<py::object>(PyObject_RichCompare(value.ptr(), value.ptr(), Py_NE));
  if (!unequal) throw py::error_already_set();
  if (PyObject_IsTrue(unequal.ptr()) == 1) return std::string();
  std::string text = py::str(value);
  // str() of a datetime at midnight ends in a time of zeros; pandas writes
  // a column of such dates to a file as the dates alone.
  constexpr std::string_view midnight = " 00:00:00";
  if (text.ends_with(midnight)) text.erase(text.size() - midnight.size());
  return text;
}

bool IsMissingValue(py::handle value, py::handle missing) {
  if (value.is_none() || value.is(missing)) return true;
  if (const auto date = DateTextOf(value)) return date->empty();
  // A whole number is never NaN, and one past the largest double has no
  // float() to look at.
  if (py::isinstance<py::bool_>(value) || IsWhole(value) || !IsInstanceOf(value, "Real")) return false;
  return std::isnan(py::float_(py::reinterpret_borrow<py::object>(value)).cast<double>());
}
