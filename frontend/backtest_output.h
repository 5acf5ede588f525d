#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "backtest/backtest_tally.h"
#include "frontend/match_options.h"
#include "report/figure_table.h"

// The figures of a backtest as rara-cli prints them.
//   json: {"all": {...}, "groups": [...]}, the shape BacktestJson gives.
//   text: an aligned table, one line per group and a last line "all".
//   csv:  one row per group; the row of all matches comes last with its
//         group cells empty (the only row when nothing is grouped).
void WriteFigures(const BacktestTally& tally, OutputFormat format, std::ostream& out);

// The table behind the text and the report: the header cells and one row
// per group and "all" last, numbers written for reading (four decimals).
FigureTable ReadableTable(const BacktestTally& tally);
