#pragma once

#include <optional>
#include <string>

#include <pybind11/pybind11.h>

// Numbers given to the module as the texts rara-cli would be given, so that a
// number reaches the engine exactly as its text would from the command line.

// A text as it stands; a whole number (Python int or any integral type with
// __index__, such as numpy.int64) in decimal; any other real number (Python
// float, numpy.float32, numpy.float64 ...) as its value as a double, in the
// shortest text that reads back to that double (a float32 is widened exactly,
// so its text is the double's, not float32's own shortest); a
// decimal.Decimal as its own text, which is exact. `what` names the value in
// the TypeError raised for anything else, bool and numpy.bool_ included.
// convert() and a frame's cells both read numbers by this one rule.
//   "1.22" -> "1.22"   1.22 -> "1.22"   2 -> "2"   numpy.int64(2) -> "2"
//   1e20 -> "1e+20"    numpy.float32(0.5) -> "0.5"
//   numpy.float32(1.22) -> "1.2200000286102295"   True -> TypeError
//   Decimal("2.20") -> "2.20"   Fraction(1, 4) -> "0.25"
std::string NumberText(pybind11::handle value, const char* what);

// NumberText's text, or nothing (where it raises TypeError).
std::optional<std::string> NumberTextOf(pybind11::handle value);

// A whole number as its decimal text: a Python int or an integral type such
// as numpy.int64; TypeError naming `what` for anything else (bool and float
// included).
//   5 -> "5"   numpy.int32(5) -> "5"   5.0 -> TypeError   True -> TypeError
std::string WholeNumberText(pybind11::handle value, const char* what);

// The shortest text that reads back to `value`, as NumberText writes a float.
//   0.1 + 0.2 -> "0.30000000000000004"   2.0 -> "2"   1e16 -> "1e+16"
std::string ShortestText(double value);

// A date as the text a file holds: a datetime.date as its ISO date; a
// datetime (pandas.Timestamp is one) at midnight as its date, and with a time
// of day as its str(), which a date reader then refuses, showing it whole;
// NaT, no date, as the empty text of a missing cell. Nothing for any value
// that is no date. A frame's cells and the until keyword read dates by this
// one rule.
//   date(2023, 1, 1) -> "2023-01-01"   Timestamp("2023-01-01") -> "2023-01-01"
//   datetime(2023, 1, 1, 15) -> "2023-01-01 15:00:00"   NaT -> ""   "2023-01-01" -> nothing
std::optional<std::string> DateTextOf(pybind11::handle value);

// A missing value, as a frame holds one: None, pandas.NA, NaT, or a NaN of
// any float type (numpy.float32's too). `missing` is pandas.NA, looked up
// once by the caller.
bool IsMissingValue(pybind11::handle value, pybind11::handle missing);
