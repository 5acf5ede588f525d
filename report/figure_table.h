#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The backtest's figures as a table for reading, behind the text output and
// the report: the header cells and one row per group and "all" last, every
// number already written as text.
struct FigureTable {
  std::vector<std::string> header;
  std::vector<std::vector<std::string>> rows;
  std::size_t keyColumns = 0;  // leading cells that name the group
};
