#pragma once

#include <string>

#include <pybind11/pybind11.h>

#include "frontend/backtest/backtest_options.h"
#include "frontend/match/match_options.h"
#include "frontend/ratings/ratings_options.h"

// The keyword options of the Python functions, read through the one option
// table (frontend/common/option_table.h) that rara-cli's options go through: each
// keyword is the table's row of the option, its value becomes that option's
// text, and the same checks give the same answer, named by the keyword.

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

// The options of rara.ratings (`fixtures` false: the market keywords are
// refused as unknown) and rara.price_fixtures, as rara-cli ratings checks
// them.
RatingsRequest RatingsFrameOptions(const pybind11::dict& options, bool fixtures);
