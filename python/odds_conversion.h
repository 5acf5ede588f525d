#pragma once

#include <pybind11/pybind11.h>

// rara.odds: prices converted between the formats of --odds-format, for a
// number, a list or a pandas Series, by the conversions rara-cli reads
// prices with (frontend/common/odds_format.h).
//   odds(-125, "american") -> 1.8         odds(1.8, "decimal", "fractional") -> "4/5"
//   odds([0.95, 0.8], "hongkong") -> [1.95, 1.8]
//   odds(Series) -> a Series of the same index and name
//   odds(1.5, "malay") -> ValueError "'1.5' is not a Malay price from -1 to 1 (not 0)"
//   odds(1.8, "euro") -> ValueError "from_format must be decimal, hongkong, ..., not 'euro'"
// A value is a text or a number (as NumberText takes it); None, NaN and
// pandas.NA are missing (IsMissingValue) and give None. A fractional result is a text "N/M" in lowest
// terms, any other a float: the double nearest the exact result.
pybind11::object OddsOf(pybind11::handle values, pybind11::handle from, pybind11::handle to);

// The function's docstring.
extern const char* const OddsDoc;
