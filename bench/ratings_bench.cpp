#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/market/markets.h"
#include "frontend/ratings/ratings_pricing.h"

namespace {

// The Premier League's 2021-22 and 2022-23 seasons (760 matches, 23 teams)
// from the data file, weighted for ξ = 0.001 a day to 2023-08-01.
struct TwoSeasons {
  std::vector<ResultRow> rows;
  std::vector<ResultMatch> matches;
  int teams = 0;
  RatingsOptions options;
};

const TwoSeasons& E0() {
  static const TwoSeasons seasons = [] {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(RARA_MATCHES_CSV, "r"), &std::fclose);
    if (!file) throw std::runtime_error("cannot read " RARA_MATCHES_CSV);
    CsvReader reader(file.get());
    TwoSeasons s;
    s.options.until = *DayOfDate("2023-08-01");
    s.options.xi = 0.001;
    std::map<std::string, int> index;
    for (ResultRow& r : ReadResults(reader, "league")) {
      if (r.group != "E0" || r.day < *DayOfDate("2021-07-01") || r.day >= *DayOfDate("2023-07-01")) continue;
      const int h = index.try_emplace(r.home, static_cast<int>(index.size())).first->second;
      const int a = index.try_emplace(r.away, static_cast<int>(index.size())).first->second;
      s.matches.push_back({h, a, r.homeGoals, r.awayGoals, std::exp(-0.001 * (*s.options.until - r.day))});
      s.rows.push_back(std::move(r));
    }
    s.teams = static_cast<int>(index.size());
    return s;
  }();
  return seasons;
}

// One Dixon–Coles fit of the 760 matches from the neutral start, to its
// optimum.
void FitFromNeutral(benchmark::State& state) {
  const TwoSeasons& s = E0();
  for (auto _ : state) benchmark::DoNotOptimize(FitRatings(s.matches, s.teams, ScoreModel::DixonColes));
}

// The same from the fit of a week before, as a walk forward refits.
void FitFromWeekBefore(benchmark::State& state) {
  const TwoSeasons& s = E0();
  std::vector<ResultMatch> weekBefore = s.matches;
  for (ResultMatch& m : weekBefore) m.weight *= std::exp(0.007);
  const RatingsFit start = FitRatings(std::vector<ResultMatch>(weekBefore.begin(), weekBefore.end() - 10), s.teams,
                                      ScoreModel::DixonColes);
  for (auto _ : state)
    benchmark::DoNotOptimize(FitRatings(s.matches, s.teams, ScoreModel::DixonColes, &start.strengths));
}

// The whole fit as rara-cli ratings makes it from rows read: grouping,
// weights, fit, order and prior.
void FitFromRows(benchmark::State& state) {
  const TwoSeasons& s = E0();
  for (auto _ : state) benchmark::DoNotOptimize(FitResults(s.rows, s.options));
}

// One fixture priced from the fit with every market at the default lines:
// what each row of --fixtures --markets all costs before it is written.
void FixtureAllMarkets(benchmark::State& state) {
  const RatingsResult fit = FitResults(E0().rows, E0().options);
  const MarketLines lines = DefaultMarketLines();
  for (auto _ : state) {
    const FixturePrice price = PriceFixture(fit, "Arsenal", "Man City", "");
    benchmark::DoNotOptimize(PriceMarkets(GridOf(price), lines));
  }
}

[[maybe_unused]] const bool registered = [] {
  benchmark::RegisterBenchmark("RatingsFit/E0 2021-23", FitFromNeutral)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("RatingsRefit/E0 2021-23", FitFromWeekBefore)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("RatingsFitResults/E0 2021-23", FitFromRows)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("RatingsFixture/all markets", FixtureAllMarkets)->Unit(benchmark::kMicrosecond);
  return true;
}();

}  // namespace
