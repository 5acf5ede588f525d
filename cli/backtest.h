#pragma once

#include <cstdio>
#include <optional>
#include <ostream>
#include <string>

#include "backtest/backtest_tally.h"
#include "cli/exit_status.h"
#include "frontend/backtest/backtest_options.h"

// The whole subcommand from the arguments after "backtest": options, files,
// messages and exit status (0 every row checked, 1 some skipped, 2 usage or
// files, 128 plus the signal's number when stopped).
ExitStatus BacktestCommand(int argc, const char* const* argv);
