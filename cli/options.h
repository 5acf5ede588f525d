#pragma once

#include <string>

#include "frontend/backtest/backtest_options.h"
#include "frontend/match/match_options.h"
#include "frontend/ratings/ratings_options.h"

// rara-cli's command line: the options of the table (frontend/common/option_table.h)
// that each command takes, read with CLI11 and checked into the options
// records of the application layer.

enum class ParseResult {
  Run,         // options are complete and valid
  Exit,        // --help or --version (-V): `message` goes to standard output
  UsageError,  // `message` names the problem
};

// Fills `options` from the command line.
//   rara-cli 1.22 5.35 12.29            -> Run, one match, text
//   rara-cli 2 -4 -4                    -> Run: "-" and a digit is an odds text
//   rara-cli -- -abc 1 2                -> Run: after "--" nothing is an option
//   rara-cli -p 9 1 2 3                 -> UsageError naming --precision
//   rara-cli --batch in.csv --format json -> UsageError: batches are csv or jsonl
ParseResult ParseOptions(int argc, const char* const* argv, Options& options, std::string& message);

// Fills `options` from the arguments after the word "backtest".
//   rara-cli backtest m.csv --by league,season -> Run
//   rara-cli backtest m.csv --edge -1          -> UsageError naming --edge
//   rara-cli backtest m.csv --format jsonl     -> UsageError naming --format
ParseResult ParseBacktestOptions(int argc, const char* const* argv, BacktestOptions& options,
                                 std::string& message);

// Fills `options` from the arguments after the word "ratings".
//   rara-cli ratings m.csv --by league --until 2023-08-01 -> Run
//   rara-cli ratings m.csv --until 2023-02-30            -> UsageError naming --until
ParseResult ParseRatingsOptions(int argc, const char* const* argv, RatingsRequest& options, std::string& message);
