#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include "frontend/match/match_run.h"

// The result columns of rara-cli --batch for the rows of a frame, kept as
// values rather than as the batch's text: each number column a float64
// array holding the double its CSV cell reads back to (NaN for an empty
// cell), each line column the labels, and error the messages.
//
// Rows are stored from any number of threads without the GIL, each row by
// one thread; the arrays are made and handed out with the GIL held. The few
// distinct line labels are kept once each, and every cell that shows one
// becomes the same Python text; messages are kept only for rows that have
// one.
class FrameResults {
 public:
  explicit FrameResults(std::size_t rows);  // with the GIL

  // What the batch writes for `run` as row `row`'s result cells.
  void store(std::size_t row, const MatchRun& run);

  // The result columns in the batch's order under its names, numbers as
  // float64 arrays and texts as object arrays (None where empty); with the
  // GIL.
  std::vector<std::pair<std::string, pybind11::array>> columns() const;

 private:
  void storeNumber(std::size_t& column, std::size_t row, double value);
  std::uint32_t labelCode(const std::string& label);  // with m_mutex held

  std::size_t m_rows;
  std::vector<pybind11::array_t<double>> m_numbers;
  std::vector<double*> m_numberData;
  // Per line column, 0 for an empty cell and else 1 + the label's index.
  std::vector<std::vector<std::uint32_t>> m_labelCodes;
  std::mutex m_mutex;  // for the labels and the messages
  std::vector<std::string> m_labels;
  std::unordered_map<std::string, std::uint32_t> m_labelIndex;
  std::vector<std::pair<std::size_t, std::string>> m_errors;
};
