#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include <pybind11/pybind11.h>

#include "frontend/backtest/backtest_rows.h"
#include "frontend/common/csv_reader.h"
#include "frontend/batch/model_rows.h"
#include "frontend/common/row_loop.h"

// The cells of a pandas DataFrame as rara-cli would read them from a CSV
// file holding the frame: a text as it stands, a number as NumberText writes
// it (a float in the shortest text that reads back to its double), and a
// date as DateTextOf writes it (its ISO date), a missing value (None, NaN,
// pandas.NA, NaT) as an empty cell; anything else goes in as its str(), which
// the run then takes or refuses like any other text. A datetime column and an
// object column of Timestamps are read alike, cell by cell.
//   "2.10" -> "2.10"   2.1 -> "2.1"   2.0 -> "2"   numpy.int64(4) -> "4"
//   numpy.float32(0.5) -> "0.5"   NaN, None, pandas.NA, NaT -> ""   True -> "True"
//   Timestamp("2023-01-01") -> "2023-01-01"

// The frame's column names, as a batch file's header line would hold them.
CsvRecord FrameHeader(pybind11::handle frame);

// The frame columns a run reads, each once, in the order first asked for;
// a run's rows hold only these cells.
class ColumnsRead {
 public:
  // The position of frame column `column` in the narrow rows.
  std::size_t add(std::size_t column);
  // A quote's columns moved to their positions in the narrow rows.
  void add(std::optional<QuotePositions>& quote);
  const std::vector<std::size_t>& columns() const { return m_columns; }

 private:
  std::vector<std::size_t> m_columns;
  std::map<std::size_t, std::size_t> m_positions;
};

// The layout of rows that hold only the cells a backtest reads: its columns
// added to `read` and moved to their places there, its width and header
// those of the narrow rows, so that messages name the frame's columns. A
// run that reads more columns (the walk forward's teams) adds them to `read`
// first. The backtest and its walk forward narrow by this one function.
BacktestLayout Narrowed(BacktestLayout layout, ColumnsRead& read);

// Some columns of every row of a frame as texts, read once with the GIL held
// and then handed out row by row to threads that do not hold it.
class FrameCells {
 public:
  // Raises KeyboardInterrupt (or whatever a signal handler raises) when a
  // signal comes while a large frame is read.
  FrameCells(pybind11::handle frame, const std::vector<std::size_t>& columns);

  std::size_t rows() const { return m_rows; }
  // Row `row`'s cells in the order of `columns`, moved out: each row is
  // taken once, by any thread. Needs no GIL.
  CsvRecord take(std::size_t row);

 private:
  std::size_t m_rows = 0;
  std::vector<std::vector<std::string>> m_cells;  // [column][row]
};

// A frame's rows for the row loop, each taken once; a frame never stops a
// run itself (Ctrl+C does, through RunChecked).
class FrameRowSource : public RowSource {
 public:
  explicit FrameRowSource(FrameCells& cells) : m_cells(cells) {}

  bool take(std::vector<CsvRecord>& rows, std::size_t room, bool) override {
    for (std::size_t taken = 0; m_next < m_cells.rows() && taken < room; ++taken) {
      rows.push_back(m_cells.take(m_next++));
    }
    return true;
  }

 private:
  FrameCells& m_cells;
  std::size_t m_next = 0;
};
