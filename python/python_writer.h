#pragma once

#include <pybind11/pybind11.h>

#include <functional>
#include <string>
#include <vector>

#include "frontend/common/value_writer.h"

// The tree of a ValueWriter as Python objects, made directly: dicts, lists,
// str, int, float, bool and None, with each key a str made once for the
// life of the module (a match with every market writes the same few dozen
// keys about 1,800 times). Texts that are not UTF-8 get U+FFFD, as the JSON
// text does. Holds the GIL's objects: write only with the GIL held.
class PythonWriter final : public ValueWriter {
 public:
  void beginObject() override;
  void beginArray() override;
  void end() override { m_open.pop_back(); }
  void key(std::string_view name) override { m_key = KeyOf(name); }
  void number(double value) override;
  void whole(std::int64_t value) override;
  void text(std::string_view value) override;
  void truth(bool value) override;
  void null() override;

  // The tree written so far: None before the first value.
  pybind11::object take();

 private:
  static PyObject* KeyOf(std::string_view name);
  // Takes the new reference `value`, placed under the last key or at the end
  // of the open list; the first value is the root.
  PyObject* place(PyObject* value);

  pybind11::object m_root;
  std::vector<PyObject*> m_open;  // borrowed: each is owned by its parent, or is the root
  PyObject* m_key = nullptr;      // borrowed from the key cache
};

// What `write` writes, as the Python objects json.loads makes of the JSON
// rara-cli prints of it (JsonText): objects as dicts in their order, arrays
// as lists, whole numbers as int, doubles as float, text as str, null (and
// a double that is not finite, which is printed as null) as None.
//   {"a": [1, 0.5, null]} -> {'a': [1, 0.5, None]}    NaN -> None
//   "x\xff" -> 'x\ufffd'
pybind11::object PythonObjectOf(const std::function<void(ValueWriter&)>& write);
