#pragma once

#include <cstdio>
#include <optional>
#include <ostream>
#include <string>

#include "backtest/backtest_tally.h"
#include "cli/exit_status.h"
#include "frontend/backtest_options.h"

// rara-cli backtest: reads the CSV, prices its rows on `options.jobs`
// threads and adds up the figures, skipped rows and their reasons included.
// Nothing, with the message on `err`, when the input has no header, lacks a
// named column, ends inside a quote or cannot be read.
std::optional<BacktestTally> CheckInput(const BacktestOptions& options, std::FILE* in, const std::string& inputName,
                                        std::ostream& err);

// The whole subcommand from the arguments after "backtest": options, files,
// messages and exit status (0 every row checked, 1 some skipped, 2 usage or
// files, 128 plus the signal's number when stopped).
ExitStatus BacktestCommand(int argc, const char* const* argv);
