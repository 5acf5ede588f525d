#pragma once

#include <cstdio>
#include <string>

#include "cli/exit_status.h"
#include "cli/interruption.h"
#include "cli/output_file.h"
#include "frontend/backtest/backtest_options.h"

// rara-cli backtest --model ratings: the whole input read, walked forward
// (frontend/backtest/ratings_backtest.h) and its figures written to `output`, which
// is put in place only once they are whole. Exit status as the backtest's:
// 0 every row checked, 1 some skipped (their reasons on standard error
// unless --quiet), 2 an input it cannot use, 128 plus a signal's number.
ExitStatus WalkBacktest(const BacktestOptions& options, std::FILE* in, const std::string& inputName,
                        OutputFile& output, const Interruption& interruption);
