// How close the market model's prices come to what the market says about
// totals and handicaps, method by method, on the real matches of
// ../shared/data/matches.csv; and the estimate of the Dixon–Coles default ρ.
//
//   rara_market_accuracy                 the table of bench/README.md, on the
//                                        2019-20 to 2023-24 rows with all markets
//   rara_market_accuracy --estimate-rho  the ρ that, with 1X2 odds alone, best
//                                        matches the market's over 2.5 share on
//                                        the five seasons before 2019-20
//   ... --data FILE                      another copy of the data file
//
// The error of a market is the mean absolute difference between the model's
// share of the home (over) side at the market's own line and the market's
// margin-free share, both by the configuration's margin method.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/expectation_fit.h"
#include "engine/market/line_shares.h"
#include "engine/margin_removal.h"
#include "engine/market/market_model.h"

namespace {

struct Row {
  std::string season;
  double home = 0, draw = 0, away = 0;
  std::optional<TwoWayQuote> total, handicap;
};

std::optional<double> Cell(const std::vector<std::string>& cells, size_t i) {
  if (i >= cells.size() || cells[i].empty()) return std::nullopt;
  return std::stod(cells[i]);
}

// The data file is plain comma-separated text without quoting.
std::vector<Row> ReadRows(const std::string& path) {
  std::ifstream file(path);
  if (!file) {
    std::fprintf(stderr, "rara_market_accuracy: cannot read %s\n", path.c_str());
    std::exit(2);
  }
  std::string line;
  std::getline(file, line);
  std::vector<Row> rows;
  while (std::getline(file, line)) {
    std::vector<std::string> cells;
    std::stringstream stream(line);
    for (std::string cell; std::getline(stream, cell, ',');) cells.push_back(cell);
    const auto home = Cell(cells, 7), draw = Cell(cells, 8), away = Cell(cells, 9);
    if (!home || !draw || !away) continue;
    Row row{cells[1], *home, *draw, *away, {}, {}};
    if (auto line = Cell(cells, 10), h = Cell(cells, 11), a = Cell(cells, 12); line && h && a) {
      row.handicap = TwoWayQuote{*line, *h, *a};
    }
    if (auto o = Cell(cells, 13), u = Cell(cells, 14); o && u) row.total = TwoWayQuote{2.5, *o, *u};
    rows.push_back(row);
  }
  return rows;
}

bool Later(const Row& row) { return row.season >= "2019-20"; }

// A way of pricing a match: the grid it gives for the row, or none.
using Pricing = std::function<std::optional<ScoreGrid>(const Row&)>;

struct Errors {
  double total = 0, handicap = 0;
  int rows = 0, failed = 0;
  std::string firstFailure;
};

double MarketShare(MarginMethod margin, const TwoWayQuote& quote) {
  return RemoveMargin(margin, {quote.home, quote.away})[0];
}

Errors Measure(const std::vector<Row>& rows, MarginMethod margin, const Pricing& pricing) {
  Errors errors;
  for (const Row& row : rows) {
    try {
      const std::optional<ScoreGrid> grid = pricing(row);
      if (!grid) continue;
      const double total = LineShares(*grid, Market::Total, 2.5).home - MarketShare(margin, *row.total);
      const double handicap = row.handicap ? LineShares(*grid, Market::Handicap, row.handicap->line).home -
                                                 MarketShare(margin, *row.handicap)
                                           : 0;
      errors.total += std::abs(total);
      errors.handicap += std::abs(handicap);
      ++errors.rows;
    } catch (const ConversionError& e) {
      if (!errors.failed++) errors.firstFailure = e.message();
    }
  }
  errors.total /= errors.rows;
  errors.handicap /= errors.rows;
  return errors;
}

// The window's own run: proportional removal, the grid search at precision
// 3, and the Poisson grid of the two rounded expectations.
std::optional<ScoreGrid> WindowGrid(const Row& row) {
  struct : ConversionResult {
    void ShowReturnRate(std::string) override {}
    void ShowHomeRate(std::string) override {}
    void ShowDrawRate(std::string) override {}
    void ShowAwayRate(std::string) override {}
    void AppendReportLine(std::string) override {}
  } sink;
  const GoalExpectations goals = ExpectationFit(MarginRemoval(row.home, row.draw, row.away, sink).probs, 3);
  return DixonColesGrid(goals.home, goals.away, 0);
}

Pricing Model(MarketModelOptions options, bool withTotal, bool withHandicap) {
  return [=](const Row& row) -> std::optional<ScoreGrid> {
    MarketOdds odds{row.home, row.draw, row.away, withTotal ? row.total : std::nullopt,
                    withHandicap ? row.handicap : std::nullopt};
    return RunMarketModel(odds, options).grid;
  };
}

void PrintTable(const std::vector<Row>& all) {
  std::vector<Row> rows;
  for (const Row& row : all) {
    if (Later(row) && row.total && row.handicap) rows.push_back(row);
  }
  std::printf("%zu rows of 2019-20 to 2023-24 with 1X2, handicap and over/under 2.5 odds\n\n", rows.size());
  std::printf("| model | margin | fitted to | ρ | O/U 2.5 error | AH error |\n|---|---|---|---|---|---|\n");
  const auto print = [&](const char* model, MarginMethod margin, const char* fitted, const char* rho,
                         const Pricing& pricing) {
    const Errors e = Measure(rows, margin, pricing);
    std::printf("| %s | %s | %s | %s | %.4f | %.4f |", model, std::string(MarginMethodName(margin)).c_str(),
                fitted, rho, e.total, e.handicap);
    if (e.failed) std::printf(" %d rows failed, first with: %s", e.failed, e.firstFailure.c_str());
    std::printf("\n");
    std::fflush(stdout);
  };
  print("window (grid search, rounded)", MarginMethod::Proportional, "1X2", "—", WindowGrid);
  const MarginMethod methods[] = {MarginMethod::Proportional, MarginMethod::Additive, MarginMethod::Power,
                                  MarginMethod::OddsRatio, MarginMethod::Shin};
  for (MarginMethod m : methods) print("poisson", m, "1X2", "0", Model({m, ScoreModel::Poisson, {}}, false, false));
  for (MarginMethod m : methods) {
    print("dixon-coles", m, "1X2", "default", Model({m, ScoreModel::DixonColes, {}}, false, false));
  }
  for (MarginMethod m : methods) print("poisson", m, "1X2 + O/U", "0", Model({m, ScoreModel::Poisson, {}}, true, false));
  for (MarginMethod m : methods) {
    print("dixon-coles", m, "1X2 + O/U", "fitted", Model({m, ScoreModel::DixonColes, {}}, true, false));
  }
  for (MarginMethod m : methods) {
    print("dixon-coles", m, "1X2 + O/U + AH", "fitted", Model({m, ScoreModel::DixonColes, {}}, true, true));
  }
}

// Mean absolute over 2.5 error of the 1X2-only Dixon–Coles fit at a fixed ρ.
double TotalErrorAt(const std::vector<Row>& rows, double rho) {
  return Measure(rows, MarginMethod::Proportional,
                 Model({MarginMethod::Proportional, ScoreModel::DixonColes, rho}, false, false))
      .total;
}

// The ρ of the smallest error over `rows`, scanned in steps of `step`.
double BestRho(const std::vector<Row>& rows, double low, double high, double step, bool print) {
  double best = 0, bestError = INFINITY;
  for (int i = 0; low + i * step <= high + step / 2; ++i) {
    const double rho = low + i * step;
    const double error = TotalErrorAt(rows, rho);
    if (print) std::printf("rho %7.3f  over 2.5 error %.5f\n", rho, error);
    if (error < bestError) best = rho, bestError = error;
  }
  return best;
}

// The market's draw pricing drifts: the best ρ of a season moves from about
// −0.13 in the late 2000s to −0.09 in the late 2010s. So the default comes
// from the five seasons just before the test seasons, 2014-15 to 2018-19; the
// season by season optimum is printed to show the drift.
void EstimateRho(const std::vector<Row>& all) {
  std::vector<Row> recent;
  std::map<std::string, std::vector<Row>> seasons;
  for (const Row& row : all) {
    if (Later(row) || !row.total) continue;
    seasons[row.season].push_back(row);
    if (row.season >= "2014-15") recent.push_back(row);
  }
  for (const auto& [season, rows] : seasons) {
    std::printf("%s: %zu rows, smallest error at rho %.2f\n", season.c_str(), rows.size(),
                BestRho(rows, -0.2, 0, 0.01, false));
  }
  std::printf("\n%zu rows of 2014-15 to 2018-19 with 1X2 and over/under 2.5 odds\n", recent.size());
  std::printf("smallest error at rho %.3f\n", BestRho(recent, -0.2, 0, 0.005, true));
}

}  // namespace

int main(int argc, char** argv) {
  std::string path = RARA_MATCHES_CSV;
  bool estimate = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--estimate-rho") estimate = true;
    if (arg == "--data" && i + 1 < argc) path = argv[++i];
  }
  const std::vector<Row> rows = ReadRows(path);
  if (estimate) {
    EstimateRho(rows);
  } else {
    PrintTable(rows);
  }
}
