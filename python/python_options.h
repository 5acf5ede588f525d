#pragma once

#include <string>

#include <pybind11/pybind11.h>

#include "cli/backtest_options.h"
#include "cli/options.h"

// The keyword options of the Python functions, read through the one option
// table (frontend/option_table.h) that rara-cli's options go through: each
// keyword is the table's row of the option, its value becomes that option's
// text, and the same checks give the same answer, named by the keyword.

// A number given as a Python int or float, as the text rara-cli would be
// given: an int in decimal, a float as the shortest text that reads back to
// the same double. A text stays as it is. `what` names the value in the
// TypeError raised for anything else (bool included).
//   "1.22" -> "1.22"   1.22 -> "1.22"   2 -> "2"   1e20 -> "1e+20"
std::string NumberText(pybind11::handle value, const char* what);

// Raises TypeError unless `frame` is a pandas DataFrame; `function` names
// the caller in the message.
void RequireDataFrame(pybind11::handle frame, const char* function);

// The options of one match, for `rara.convert`: `precision`, `water`,
// `detail` and the other keywords in `options`.
//   precision=9 -> ValueError "precision must be a whole number from 3 to 7, not '9'"
//   colour=1    -> TypeError "convert() got an unexpected keyword argument 'colour'"
Options MatchOptions(const std::string& home, const std::string& draw, const std::string& away,
                     const pybind11::dict& options);

// The options of a frame, for `rara.convert_frame`: `columns`, `jobs`
// (None: all cores) and the keywords in `options`.
Options FrameOptions(pybind11::handle columns, pybind11::handle jobs, const pybind11::dict& options);

// The options of a backtest, for `rara.backtest`, as rara-cli backtest
// checks them.
BacktestOptions BacktestFrameOptions(pybind11::handle columns, pybind11::handle jobs, const pybind11::dict& options);
