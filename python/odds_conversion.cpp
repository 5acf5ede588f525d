/*
 * Converts prices by way of text: a Python value becomes a price text, PriceTextIn converts that,
 * and the answer is returned as a str for fractional odds or a float for the others. OddsOf
 * settles both format words first, so an unknown format raises even for an empty list, then passes
 * a single value or each element through OneOf and rebuilds the container.
 */
#include "python/odds_conversion.h"

#include <charconv>
#include <string>

#include <fmt/format.h>

#include "frontend/common/cells.h"
#include "frontend/common/odds_format.h"
#include "python/python_numbers.h"

namespace py = pybind11;
using namespace pybind11::literals;

const char* const OddsDoc = R"(Converts prices from one odds format to another.

values: a price, a list or tuple of prices, or a pandas Series; each a text
    ("4/5", "-0.5", read as rara-cli reads --odds-format's prices) or a
    number. None, NaN and pandas.NA are missing and give None (NaN in a
    Series).
from_format, to_format: decimal, hongkong, malay, indonesian, american or
    fractional, as rara-cli's --odds-format.

Returns the same shape: a value, a list, or a Series with the same index and
name. A fractional price is a text "N/M" in lowest terms; any other a float,
the double nearest the exact result: the arithmetic is on the prices' exact
decimal values, so Hong Kong 0.95 is 1.95 and not 0.95 + 1.0 in binary.
Raises ValueError naming the format and the value for a price the format
cannot give (Malay beyond -1 to 1 or 0, Indonesian between -1 and 1, American
between -100 and 100, a zero denominator), and for an unknown format.

>>> rara.odds(-125, "american")
1.8
>>> rara.odds([1.8, 3.5], "decimal", "fractional")
['4/5', '5/2']
)";

namespace {

OddsFormat FormatOf(py::handle word, const char* what) {
  if (!py::isinstance<py::str>(word)) {
    throw py::type_error(fmt::format("{} must be a text, not {}", what,
                                     py::str(py::type::handle_of(word).attr("__name__")).cast<std::string>()));
  }
  const std::string text = word.cast<std::string>();
  // pybind11 would turn std::invalid_argument into a ValueError unaided; catching it here puts the
  // argument's name and the accepted words into the message.
  try {
    return OddsFormatOfWord(text);
  } catch (const std::invalid_argument&) {
    throw py::value_error(fmt::format("{} must be decimal, hongkong, malay, indonesian, american or fractional, "
                                      "not '{}'",
                                      what, text));
  }
}

py::object OneOf(py::handle value, OddsFormat from, OddsFormat to) {
  // Missing as a frame's cell is: a nullable Int64 Series holds pandas.NA.
  if (IsMissingValue(value, py::module_::import("pandas").attr("NA"))) return py::none();
  // A text goes on unchanged, while a float becomes the shortest text that reads back to it, so
  // 0.95 is converted as the decimal 0.95 and not as its longer binary expansion.
  const std::string text = py::isinstance<py::str>(value) ? value.cast<std::string>() : NumberText(value, "values");
  std::string converted;
  try {
    converted = PriceTextIn(text, from, to);
  } catch (const CellRefusal& refusal) {
    throw py::value_error(refusal.what());
  }
  if (to == OddsFormat::Fractional) return py::str(converted);
  double number = 0;
  // from_chars ignores the locale and rounds to the nearest double, so "1.8" gives the same float
  // as the Python literal 1.8.
  std::from_chars(converted.data(), converted.data() + converted.size(), number);
  return py::float_(number);
}

}  // namespace

py::object OddsOf(py::handle values, py::handle from, py::handle to) {
  const OddsFormat source = FormatOf(from, "from_format"), target = FormatOf(to, "to_format");
  const py::object series = py::module_::import("pandas").attr("Series");
  const bool isSeries = py::isinstance(values, series);
  // Whatever is not a Series, list or tuple counts as one value, so an unsupported type is refused
  // by NumberText inside OneOf. A tuple takes the list path and comes back as a list.
  if (!isSeries && !py::isinstance<py::list>(values) && !py::isinstance<py::tuple>(values)) {
    return OneOf(values, source, target);
  }
  py::list converted;
  for (py::handle value : isSeries ? values.attr("tolist")() : py::reinterpret_borrow<py::object>(values)) {
    converted.append(OneOf(value, source, target));
  }
  if (!isSeries) return converted;
  // The dtype is stated because pandas would otherwise infer it from the values: a Series of
  // nothing but None would come out as object. Under float64 each None becomes NaN.
  return series(converted, "index"_a = values.attr("index"), "name"_a = values.attr("name"),
                "dtype"_a = target == OddsFormat::Fractional ? py::str("object") : py::str("float64"));
}
