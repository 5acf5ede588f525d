#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "backtest/backtest_tally.h"
#include "frontend/common/value_writer.h"
#include "frontend/match/match_options.h"
#include "report/figure_table.h"

// The figures of a backtest as one object, each figure at its path
// (backtest_figures.h), a group's key by its column names:
//   {"all": {figures}, "groups": [{"key": {column: value, ...}, figures}, ...]}
// A figure with no value is null, an overflowed one OverflowText, a count
// a whole number.
void WriteBacktest(ValueWriter& out, const BacktestTally& tally);

// The figures of a backtest as rara-cli prints them.
//   json: WriteBacktest's object.
//   text: an aligned table, one line per group and a last line "all"; a
//         key quoted or escaped where it could pass for another row or
//         move the cursor. A table wider than 160 characters (any with
//         --markets) is turned: a line per figure, a column per group.
//   csv:  one row per group; the row of all matches comes last with its
//         group cells empty (the only row when nothing is grouped), and a
//         group's empty key cell is written "" (quoted).
void WriteFigures(const BacktestTally& tally, OutputFormat format, std::ostream& out);

// The table behind the text and the report: the header cells and one row
// per group and "all" last, numbers written for reading (four decimals),
// keys with control bytes escaped and quoted when they are empty, "all" or
// open with a quote:  "" -> ""   "all" -> "all"   "a\x1B" -> a\x1B
FigureTable ReadableTable(const BacktestTally& tally);
