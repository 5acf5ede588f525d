#include "python/frame_ratings.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <pybind11/numpy.h>

#include "frontend/batch/batch_rows.h"
#include "frontend/batch/market_columns.h"
#include "frontend/ratings/ratings_fixtures.h"
#include "frontend/ratings/ratings_output.h"
#include "python/checked_run.h"
#include "python/frame_cells.h"
#include "python/frame_markets.h"
#include "python/python_writer.h"
#include "python/python_options.h"

namespace py = pybind11;
using namespace pybind11::literals;

namespace {

// The frame's columns `names` (found as rara-cli finds them) as a narrow
// header and its rows, each holding only those cells.
struct NarrowFrame {
  CsvRecord header;
  std::vector<CsvRecord> rows;
};

NarrowFrame Narrow(py::handle frame, const std::vector<std::string>& names, const char* which) {
  const CsvRecord header = FrameHeader(frame);
  NarrowFrame narrow;
  std::vector<std::size_t> columns;
  for (const std::string& name : names) {
    std::string problem;
    const auto column = RequiredColumn(header, name, problem);
    if (!column) throw py::value_error(fmt::format("{}: {}", which, problem));
    // A column asked for twice (grouped by the date it is dated by) is one
    // column of the narrow rows, found by its one name as the file's is.
    if (std::find(columns.begin(), columns.end(), *column) != columns.end()) continue;
    columns.push_back(*column);
    narrow.header.push_back(header[*column]);
  }
  FrameCells cells(frame, columns);
  narrow.rows.reserve(cells.rows());
  for (std::size_t r = 0; r < cells.rows(); ++r) narrow.rows.push_back(cells.take(r));
  return narrow;
}

RatingsResult FitOfFrame(py::handle results, const RatingsRequest& request, const char* function) {
  RequireDataFrame(results, function);
  std::vector<std::string> names = {"date", "home_team", "away_team", "home_goals", "away_goals"};
  if (!request.fit.byColumn.empty()) names.push_back(request.fit.byColumn);
  const NarrowFrame frame = Narrow(results, names, "the results");
  try {
    const std::vector<ResultRow> rows = ResultsOfRecords(frame.header, frame.rows, request.fit.byColumn, request.fit.until);
    std::optional<RatingsResult> fit;
    RunStoppable([&](const FitStop& stop) {
      RatingsOptions options = request.fit;
      options.stop = stop;
      fit = FitResults(rows, options);
    });
    RequireSomeFit(*fit);
    return *std::move(fit);
  } catch (const std::runtime_error& error) {
    throw py::value_error(fmt::format("the results: {}", error.what()));
  }
}

py::array_t<double> Numbers(const std::vector<double>& values) {
  py::array_t<double> array(static_cast<py::ssize_t>(values.size()));
  std::copy(values.begin(), values.end(), array.mutable_data());
  return array;
}

// Texts as an object array, None where empty.
py::array Texts(const std::vector<std::string>& values) {
  py::list items;
  for (const std::string& v : values) items.append(v.empty() ? py::object(py::none()) : py::object(py::str(v)));
  return py::module_::import("numpy").attr("array")(items, "dtype"_a = "object");
}

// A fixtures frame that already holds a column the result adds (a frame
// price_fixtures returned) would give pandas two columns of one name.
void RequireNoPriceColumns(py::handle fixtures, const RatingsRequest& request) {
  CsvRecord names = {"exp_home", "exp_away", "prior", "prior_basis", "error"};
  if (request.markets) {
    for (std::string& name : MarketColumnNames(*request.markets)) names.push_back(std::move(name));
  }
  const CsvRecord header = FrameHeader(fixtures);
  CsvRecord taken;
  for (const std::string& name : names) {
    if (std::find(header.begin(), header.end(), name) != header.end()) taken.push_back(name);
  }
  if (!taken.empty())
    throw py::value_error("the fixtures already have the columns " + ColumnList(taken) + "; drop or rename them first");
}

// The fixtures' cells price_fixtures reads: the teams, and the --by column
// of a split fit.
NarrowFrame FixtureFrame(py::handle fixtures, const std::string& byColumn) {
  std::vector<std::string> names = {"home_team", "away_team"};
  if (!byColumn.empty()) names.push_back(byColumn);
  return Narrow(fixtures, names, "the fixtures");
}

// The columns price_fixtures adds, filled row by row: NaN and None where a
// fixture was not priced.
class PricedColumns {
 public:
  PricedColumns(std::size_t rows, const std::optional<MarketOptions>& markets)
      : m_home(rows, std::numeric_limits<double>::quiet_NaN()),
        m_away(rows, std::numeric_limits<double>::quiet_NaN()),
        m_prior(rows),
        m_basis(rows),
        m_error(rows) {
    if (markets) m_markets.emplace(rows, *markets);
  }

  void store(std::size_t r, const PricedFixture& fixture) {
    if (fixture.price) {
      m_home[r] = fixture.price->home;
      m_away[r] = fixture.price->away;
      m_prior[r] = PriorFlag(*fixture.price);
      if (!m_prior[r].empty()) m_basis[r] = PriorBasisName(fixture.price->group->prior.source);
    }
    m_error[r] = fixture.error.value_or("");
    if (m_markets) {
      MatchRun run;
      run.markets = fixture.markets;
      m_markets->store(r, run);
    }
  }

  // By name, in the order of the CSV's columns.
  py::dict columns() {
    py::dict columns;
    columns["exp_home"] = Numbers(m_home);
    columns["exp_away"] = Numbers(m_away);
    columns["prior"] = Texts(m_prior);
    columns["prior_basis"] = Texts(m_basis);
    columns["error"] = Texts(m_error);
    if (m_markets) {
      for (auto& [name, column] : m_markets->columns()) columns[py::str(name)] = column;
    }
    return columns;
  }

 private:
  std::vector<double> m_home, m_away;
  std::vector<std::string> m_prior, m_basis, m_error;
  std::optional<FrameMarkets> m_markets;
};

}  // namespace

py::object RatingsFrame(py::handle results, const RatingsRequest& request) {
  const RatingsResult fit = FitOfFrame(results, request, "ratings");
  return PythonObjectOf([&](ValueWriter& out) { WriteRatings(out, fit); });
}

py::object PriceFixturesFrame(py::handle results, py::handle fixtures, const RatingsRequest& request) {
  const RatingsResult fit = FitOfFrame(results, request, "price_fixtures");
  RequireDataFrame(fixtures, "price_fixtures");
  RequireNoPriceColumns(fixtures, request);
  const NarrowFrame frame = FixtureFrame(fixtures, request.fit.byColumn);
  const FixtureLayout layout = FixtureColumns(frame.header, request.fit.byColumn);
  PricedColumns priced(frame.rows.size(), request.markets);
  for (std::size_t r = 0; r < frame.rows.size(); ++r) {
    priced.store(r, PriceFixtureRecord(frame.rows[r], layout, fit, request.markets));
  }
  const py::module_ pandas = py::module_::import("pandas");
  const py::object added = pandas.attr("DataFrame")(priced.columns(), "index"_a = fixtures.attr("index"));
  return pandas.attr("concat")(py::make_tuple(fixtures, added), "axis"_a = 1);
}
