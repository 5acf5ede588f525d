#pragma once

#include <nlohmann/json.hpp>
#include <pybind11/pybind11.h>

// A JSON value as the Python objects json.loads makes of rara-cli's printed
// JSON of it, made from the value itself: objects as dicts in their order,
// arrays as lists, whole numbers as int, other numbers as float with the same
// double, text as str, null as None. Two things the printed text does are
// done here too, so the objects are equal to json.loads' bit for bit: a
// number that is not finite is printed as null, so it becomes None; bytes
// that are not UTF-8 are printed as U+FFFD, so they decode with "replace".
//   {"a": [1, 0.5, null]} -> {'a': [1, 0.5, None]}    NaN -> None
//   "x\xff" -> 'x\ufffd'
pybind11::object PythonValue(const nlohmann::ordered_json& value);
