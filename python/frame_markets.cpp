/*
 * Gathers the market cells of many rows into one buffer per column and turns them into numpy
 * arrays. The constructor walks an unpriced set of markets once to learn which columns hold scores
 * and allocates to match. Each store walks its row's cells in that same order, writing prices as
 * doubles and scores as small codes. Once the rows are stored, columns() makes the codes into
 * Python texts.
 */
#include "python/frame_markets.h"

#include <limits>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/poisson_model.h"

namespace py = pybind11;
using namespace pybind11::literals;

namespace {

// A score as one small number, so that a row stores two bytes per score
// column and each distinct score becomes one Python text.
constexpr int ScoreCode(int home, int away) { return home * GoalCount + away; }
constexpr int ScoreCodes = ScoreCode(GoalLimit, GoalLimit) + 1;
// Strictly less, because cells store the code plus one: the largest stored value is ScoreCodes
// itself, and it must fit in 16 bits.
static_assert(ScoreCodes < std::numeric_limits<std::uint16_t>::max());

// Which columns of an unpriced walk hold scores.
class ColumnKinds : public MarketCellSink {
 public:
  void price(const std::optional<double>&) override { isScore.push_back(false); }
  void score(const ScorePrice*) override { isScore.push_back(true); }
  std::vector<bool> isScore;
};

}  // namespace

// One row's cells, written straight into the columns.
class FrameMarkets::RowCells : public MarketCellSink {
 public:
  // Made afresh for each row, so both counters start at the first column.
  RowCells(FrameMarkets& frame, std::size_t row) : m_frame(frame), m_row(row) {}

  void price(const std::optional<double>& price) override {
    m_frame.m_priceData[m_price++][m_row] = price ? *price : std::numeric_limits<double>::quiet_NaN();
  }
  void score(const ScorePrice* score) override {
    // Shifted by one to leave 0 for the empty cell. If GoalCount were 10, the score 2-1 would have
    // code 21 and be stored as 22.
    const int code = score ? 1 + ScoreCode(score->home, score->away) : 0;
    m_frame.m_scoreCodes[m_score++][m_row] = static_cast<std::uint16_t>(code);
  }

 private:
  FrameMarkets& m_frame;
  std::size_t m_row;
  // Counted apart, since each kind has its own list of buffers: a walk of price, score, price
  // writes price 0, score 0 and price 1.
  std::size_t m_price = 0, m_score = 0;
};

FrameMarkets::FrameMarkets(std::size_t rows, const MarketOptions& asked)
    : m_rows(rows), m_unpriced{asked, std::nullopt}, m_names(MarketColumnNames(asked)) {
  ColumnKinds kinds;
  WalkMarketCells(m_unpriced, kinds);
  // store relies on the walk and the names running in step; a mismatch would put values under the
  // wrong names.
  if (kinds.isScore.size() != m_names.size()) throw std::logic_error("the market walk and its names disagree");
  m_isScore = std::move(kinds.isScore);
  for (bool isScore : m_isScore) {
    if (isScore) {
      m_scoreCodes.emplace_back(rows, 0);
      continue;
    }
    m_prices.emplace_back(static_cast<py::ssize_t>(rows));
    // The pointer is fetched here, under the GIL, so that store can write without touching a
    // Python object. It stays valid when m_prices grows, as only the handles move and not the
    // arrays' data.
    m_priceData.push_back(m_prices.back().mutable_data());
  }
}

void FrameMarkets::store(std::size_t row, const MatchRun& run) {
  RowCells cells(*this, row);
  // A run without markets is walked as well, because the price arrays start uninitialised and a
  // skipped row would show arbitrary numbers.
  WalkMarketCells(run.markets ? *run.markets : m_unpriced, cells);
}

std::vector<std::pair<std::string, py::array>> FrameMarkets::columns() const {
  // Each score a text once, made only when a cell shows it.
  std::vector<py::object> texts(ScoreCodes);
  const auto text = [&](int code) {
    if (!texts[code]) texts[code] = py::str(fmt::format("{}-{}", code / GoalCount, code % GoalCount));
    return texts[code];
  };
  std::vector<std::pair<std::string, py::array>> columns;
  std::size_t price = 0, score = 0;
  for (std::size_t c = 0; c < m_names.size(); ++c) {
    if (!m_isScore[c]) {
      // Shares the stored array rather than copying it.
      columns.emplace_back(m_names[c], m_prices[price++]);
      continue;
    }
    py::array cells = py::module_::import("numpy").attr("full")(m_rows, py::none(), "dtype"_a = "object");
    auto* objects = static_cast<PyObject**>(cells.mutable_data());
    const std::vector<std::uint16_t>& codes = m_scoreCodes[score++];
    for (std::size_t row = 0; row < m_rows; ++row) {
      // The cache keeps its own reference to the text; release() passes a second one to the cell,
      // and Py_SETREF drops the cell's reference to None.
      if (codes[row] != 0) Py_SETREF(objects[row], text(codes[row] - 1).release().ptr());
    }
    columns.emplace_back(m_names[c], std::move(cells));
  }
  return columns;
}
