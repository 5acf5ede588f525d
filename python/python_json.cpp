/*
 * Builds Python objects from a JSON tree by recursion: PythonValue picks the conversion by the
 * value's type, descends into objects and arrays, and leaves strings and floats to helpers that
 * handle bad bytes and non-finite numbers. It creates Python objects throughout, so the GIL must
 * be held.
 */
#include "python/python_json.h"

#include <cmath>
#include <string>

namespace py = pybind11;
using nlohmann::ordered_json;

namespace {

py::str TextOf(const std::string& text) {
  // The decoder returns a new reference, which reinterpret_steal takes over; borrowing it would
  // leak a string per call.
  const auto decoded = py::reinterpret_steal<py::str>(
      PyUnicode_DecodeUTF8(text.data(), static_cast<py::ssize_t>(text.size()), "replace"));
  if (!decoded) throw py::error_already_set();
  return decoded;
}

py::object NumberOf(double value) {
  if (!std::isfinite(value)) return py::none();
  return py::float_(value);
}

}  // namespace

py::object PythonValue(const ordered_json& value) {
  switch (value.type()) {
    case ordered_json::value_t::object: {
      py::dict object;
      for (const auto& [key, member] : value.items()) object[TextOf(key)] = PythonValue(member);
      return object;
    }
    case ordered_json::value_t::array: {
      py::list array(value.size());
      for (std::size_t i = 0; i < value.size(); ++i) array[i] = PythonValue(value[i]);
      return array;
    }
    case ordered_json::value_t::string: return TextOf(value.get_ref<const std::string&>());
    case ordered_json::value_t::boolean: return py::bool_(value.get<bool>());
    case ordered_json::value_t::number_integer: return py::int_(value.get<std::int64_t>());
    // Read as unsigned because a value above 2^63 - 1 would turn negative in int64_t:
    // 18446744073709551615 would become -1.
    case ordered_json::value_t::number_unsigned: return py::int_(value.get<std::uint64_t>());
    case ordered_json::value_t::number_float: return NumberOf(value.get<double>());
    case ordered_json::value_t::null:
    case ordered_json::value_t::binary:  // never in rara's JSON
    case ordered_json::value_t::discarded: break;
  }
  return py::none();
}
