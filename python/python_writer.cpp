#include "python/python_writer.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <unordered_map>

namespace py = pybind11;

namespace {

// Keys by their text, without making a std::string to look one up.
struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

PyObject* Checked(PyObject* object) {
  if (object == nullptr) throw py::error_already_set();
  return object;
}

PyObject* TextObject(std::string_view text) {
  return Checked(PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "replace"));
}

}  // namespace

PyObject* PythonWriter::KeyOf(std::string_view name) {
  // Never freed: the keys live as long as the interpreter, and a static
  // py::object would be released after the interpreter is gone.
  static auto& keys = *new std::unordered_map<std::string, PyObject*, TextHash, std::equal_to<>>();
  // Nearly every key is a literal of the writers, met again at the same
  // address: a slot chosen by the address answers without hashing the text,
  // and the text is still compared, so a key at a reused address is right.
  struct Slot {
    std::string text;
    PyObject* key = nullptr;
  };
  static auto& slots = *new std::array<Slot, 256>();
  Slot& slot = slots[(reinterpret_cast<std::uintptr_t>(name.data()) >> 3) % slots.size()];
  if (slot.key != nullptr && slot.text == name) return slot.key;
  auto found = keys.find(name);
  if (found == keys.end()) {
    PyObject* key = TextObject(name);
    PyUnicode_InternInPlace(&key);
    found = keys.emplace(std::string(name), key).first;
  }
  slot = {found->first, found->second};
  return found->second;
}

PyObject* PythonWriter::place(PyObject* value) {
  if (m_open.empty()) {
    m_root = py::reinterpret_steal<py::object>(value);
    return value;
  }
  PyObject* parent = m_open.back();
  if (PyList_CheckExact(parent)) {
    const int failed = PyList_Append(parent, value);
    Py_DECREF(value);
    if (failed != 0) throw py::error_already_set();
    return value;
  }
  const int failed = PyDict_SetItem(parent, m_key, value);
  Py_DECREF(value);
  if (failed != 0) throw py::error_already_set();
  return value;
}

void PythonWriter::beginObject() { m_open.push_back(place(Checked(PyDict_New()))); }

void PythonWriter::beginArray() { m_open.push_back(place(Checked(PyList_New(0)))); }

void PythonWriter::number(double value) {
  if (!std::isfinite(value)) return null();
  place(Checked(PyFloat_FromDouble(value)));
}

void PythonWriter::whole(std::int64_t value) { place(Checked(PyLong_FromLongLong(value))); }

void PythonWriter::text(std::string_view value) { place(TextObject(value)); }

void PythonWriter::truth(bool value) { place(Checked(PyBool_FromLong(value ? 1 : 0))); }

void PythonWriter::null() { place(py::none().release().ptr()); }

py::object PythonWriter::take() { return m_root ? std::move(m_root) : py::none(); }

py::object PythonObjectOf(const std::function<void(ValueWriter&)>& write) {
  PythonWriter out;
  write(out);
  return out.take();
}
