#pragma once

#include <cstdio>
#include <optional>
#include <ostream>
#include <string>

#include "backtest/backtest_tally.h"
#include "cli/backtest_options.h"
#include "cli/exit_status.h"

// rara-cli backtest: reads the CSV, prices its rows on `options.jobs`
// threads and adds up the figures; counts the skipped rows on `err` (they are
// no failure). Nothing, with the message on `err`, when the input has no
// header, lacks a named column or cannot be read.
std::optional<BacktestTally> CheckInput(const BacktestOptions& options, std::FILE* in, const std::string& inputName,
                                        std::ostream& err);

// Writes the figures to `out` in the chosen format, and the HTML report when
// asked. Usage when either cannot be written.
ExitStatus WriteResults(const BacktestTally& tally, const BacktestOptions& options, const std::string& inputName,
                        std::ostream& out, std::ostream& err);

// The whole subcommand from the arguments after "backtest": options, files,
// messages and exit status.
ExitStatus BacktestCommand(int argc, const char* const* argv);
