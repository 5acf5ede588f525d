#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include "frontend/batch/market_columns.h"
#include "frontend/match/match_run.h"

// The market columns of rara-cli --batch --markets (frontend/batch/market_columns.h)
// for the rows of a frame, kept as values rather than as the batch's text:
// each price column a float64 array holding the price, which is the double
// its CSV cell reads back to (NaN for an empty cell), and each
// correct_score_<n> column the scores as text ("1-0"; None where empty).
//
// Rows are stored from any number of threads without the GIL, each row by
// one thread; the arrays are made and handed out with the GIL held.
class FrameMarkets {
 public:
  FrameMarkets(std::size_t rows, const MarketOptions& asked);  // with the GIL

  // The market cells the batch writes for `run` as row `row`.
  void store(std::size_t row, const MatchRun& run);

  // The columns in the batch's order under its names; with the GIL.
  std::vector<std::pair<std::string, pybind11::array>> columns() const;

 private:
  class RowCells;

  std::size_t m_rows;
  MatchMarkets m_unpriced;  // what a run without markets stores
  CsvRecord m_names;
  std::vector<bool> m_isScore;  // per column, in the order of m_names
  std::vector<pybind11::array_t<double>> m_prices;
  std::vector<double*> m_priceData;
  // Per score column, 0 for an empty cell and else 1 + ScoreCode.
  std::vector<std::vector<std::uint16_t>> m_scoreCodes;
};
