/*
 * Keeps the command descriptions in one constant array and lends callers a read-only view of it.
 */
#include "frontend/common/command_table.h"

#include "frontend/common/option_table.h"

namespace {

const CommandRow Rows[] = {
    {Commands::Conversion, "", "convert one match's odds, or every row of a CSV file", "HOME DRAW AWAY"},
    {Commands::Backtest, "backtest", "how the prices would have done against results and markets", "FILE"},
    {Commands::Ratings, "ratings", "team strengths fitted from results, and fixtures priced from them", "FILE"},
    {Commands::Odds, "odds", "a price in every format", "VALUE"},
};

}  // namespace

// The span takes its length from the array, and stays valid because Rows has static storage.
std::span<const CommandRow> CommandTable() { return Rows; }
