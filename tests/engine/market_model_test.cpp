#include "engine/market/market_model.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/market/market_conversion.h"
#include "engine/market/market_fit.h"
#include "engine/margin_removal.h"
#include "engine/conversion_report.h"
#include "tests/engine/test_support.h"

namespace {

// The margin-free targets a grid of chosen λ, μ and ρ implies, for the
// markets a row asks for.
FitTargets TargetsOf(double lambda, double mu, double rho, std::optional<double> totalLine,
                     std::optional<double> handicapLine) {
  const ScoreGrid grid = DixonColesGrid(lambda, mu, rho);
  FitTargets targets;
  if (totalLine) targets.total = TwoWayTarget{Market::Total, *totalLine, {}};
  if (handicapLine) targets.handicap = TwoWayTarget{Market::Handicap, *handicapLine, {}};
  const ModelShares shares = SharesOf(grid, targets);
  targets.match = {shares.values[0], shares.values[1], shares.values[2]};
  int i = 3;
  for (auto* target : {&targets.total, &targets.handicap}) {
    if (!*target) continue;
    (*target)->shares = {shares.values[i], shares.values[i + 1]};
    i += 2;
  }
  return targets;
}

TEST(FitMarketModel, FindsTheExpectationsAndRhoTheSharesWereMadeFrom) {
  const struct {
    const char* name;
    double lambda, mu, rho;
    bool rhoFree;
    std::optional<double> totalLine, handicapLine;
  } rows[] = {
      {"Poisson, 1X2 only", 1.62, 0.85, 0, false, {}, {}},
      {"Poisson, a big favourite", 3.1, 0.4, 0, false, {}, {}},
      {"Dixon–Coles, fixed ρ, 1X2 only", 1.3, 1.1, -0.1, false, {}, {}},
      {"Dixon–Coles, ρ fitted to over/under 2.5", 1.55, 1.15, -0.12, true, 2.5, {}},
      {"Dixon–Coles, ρ fitted to a quarter total", 1.2, 0.95, 0.05, true, 2.25, {}},
      {"Dixon–Coles, ρ fitted to the handicap", 2.0, 0.8, -0.08, true, {}, -0.75},
      {"Dixon–Coles, ρ fitted to both", 1.7, 0.9, -0.2, true, 3, -1},
      // From where the 1X2 alone points, the walk first heads for ρ's lower
      // end, −1/λ, and stays there.
      {"Dixon–Coles, a big favourite with ρ above 0", 3.2, 0.7, 0.136, true, 2.5, {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const FitTargets targets = TargetsOf(row.lambda, row.mu, row.rho, row.totalLine, row.handicapLine);
    const FittedModel fitted = FitMarketModel(targets, row.rhoFree ? 0 : row.rho, row.rhoFree);
    EXPECT_NEAR(fitted.lambda, row.lambda, 1e-7);
    EXPECT_NEAR(fitted.mu, row.mu, 1e-7);
    EXPECT_NEAR(fitted.rho, row.rho, 1e-6);
  }
}

// Odds with no margin from a chosen model: the fit through the whole model
// run gives the model back, with residuals of nothing.
TEST(RunMarketModel, RecoversTheModelBehindMarginFreeOdds) {
  const FitTargets targets = TargetsOf(1.45, 1.2, -0.09, 2.5, -0.25);
  MarketOdds odds{1 / targets.match[0], 1 / targets.match[1], 1 / targets.match[2],
                  TwoWayQuote{2.5, 1 / targets.total->shares[0], 1 / targets.total->shares[1]},
                  TwoWayQuote{-0.25, 1 / targets.handicap->shares[0], 1 / targets.handicap->shares[1]}};
  MarketModelOptions options;
  options.model = ScoreModel::DixonColes;
  const MarketModelResult result = RunMarketModel(odds, options);
  EXPECT_NEAR(result.homeExpectation, 1.45, 1e-6);
  EXPECT_NEAR(result.awayExpectation, 1.2, 1e-6);
  EXPECT_NEAR(result.rho, -0.09, 1e-5);
  for (double r : result.residuals.match) EXPECT_NEAR(r, 0, 1e-9);
  ASSERT_TRUE(result.residuals.total && result.residuals.handicap);
  for (double r : *result.residuals.total) EXPECT_NEAR(r, 0, 1e-9);
  for (double r : *result.residuals.handicap) EXPECT_NEAR(r, 0, 1e-9);
  EXPECT_EQ(Hex(result.grid.at(0, 0)), Hex(DixonColesGrid(result.homeExpectation, result.awayExpectation,
                                                          result.rho).at(0, 0)));
}

TEST(RunMarketModel, TakesRhoFromTheOptionsTheDefaultOrTheFit) {
  MarketOdds odds{2.1, 3.4, 3.6, {}, {}};
  MarketModelOptions options;
  EXPECT_EQ(RunMarketModel(odds, options).rho, 0);  // Poisson
  options.model = ScoreModel::DixonColes;
  EXPECT_EQ(RunMarketModel(odds, options).rho, DefaultRho);  // nothing to fit ρ to
  options.rho = -0.03;
  EXPECT_EQ(RunMarketModel(odds, options).rho, -0.03);
  odds.total = TwoWayQuote{2.5, 1.9, 1.95};
  EXPECT_EQ(RunMarketModel(odds, options).rho, -0.03);  // fixed wins over the quote
  options.rho.reset();
  EXPECT_NE(RunMarketModel(odds, options).rho, DefaultRho);
}

TEST(RunMarketModel, ShowsTheMarketsReturnRateAndTheMethodsProbabilities) {
  MarketModelOptions options;
  options.margin = MarginMethod::Shin;
  const MarketModelResult result = RunMarketModel({1.22, 5.35, 12.29, {}, {}}, options);
  EXPECT_NEAR(result.returnRate, 0.9191556771163358, 1e-16);
  const std::vector<double> shin = RemoveMargin(MarginMethod::Shin, {1.22, 5.35, 12.29});
  EXPECT_EQ(result.probs, (std::array<double, 3>{shin[0], shin[1], shin[2]}));
}

TEST(RunMarketModel, RefusesQuotesAndRhoItCannotUse) {
  MarketModelOptions dixonColes;
  dixonColes.model = ScoreModel::DixonColes;
  MarketModelOptions badRho = dixonColes;
  badRho.rho = 1.5;
  const struct {
    const char* name;
    MarketOdds odds;
    MarketModelOptions options;
    const char* failure;
  } rows[] = {
      {"a total line that is not a quarter", {2.1, 3.4, 3.6, TwoWayQuote{2.3, 1.9, 1.9}, {}}, dixonColes,
       "InvalidOperation: over/under line 2.3 is not a whole, half or quarter line within 15 goals"},
      {"a negative total line", {2.1, 3.4, 3.6, TwoWayQuote{-0.5, 1.9, 1.9}, {}}, dixonColes,
       "InvalidOperation: over/under line -0.5 is not a whole, half or quarter line within 15 goals"},
      {"a handicap beyond the grid", {2.1, 3.4, 3.6, {}, TwoWayQuote{-16, 1.9, 1.9}}, dixonColes,
       "InvalidOperation: handicap line -16 is not a whole, half or quarter line within 15 goals"},
      {"handicap prices of 1", {2.1, 3.4, 3.6, {}, TwoWayQuote{0, 1, 1.9}}, dixonColes,
       "InvalidOperation: proportional margin removal of the odds 1, 1.9: every odds must be a number above 1"},
      {"ρ beyond the range", {2.1, 3.4, 3.6, {}, {}}, badRho,
       "InvalidOperation: rho 1.5 makes a score's probability negative"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string failure = FailureOf([&] { RunMarketModel(row.odds, row.options); });
    EXPECT_EQ(failure.substr(0, std::string(row.failure).size()), row.failure);
  }
}

// A fixed ρ is valid only for some expectations; the fit must end among
// them, matching the market where it can and at the edge where it cannot.
// The plain fit left each of these matches where a cell is negative.
TEST(RunMarketModel, KeepsAFixedRhosFitWhereTheGridIsADistribution) {
  const struct {
    const char* name;
    MarketOdds odds;
    MarginMethod margin;
    double rho;
    double residualLimit;  // of every 1X2 share
    bool homeAtBound, awayAtBound;
    std::optional<std::array<double, 2>> expectations;  // to two decimals
  } rows[] = {
      // A real match: λ ≈ 1.01 and μ ≈ 4.82 match the market, short only by
      // the mass the 15-goal cut leaves out.
      {"a big away favourite, power, the default ρ", {23, 13, 1.07, {}, {}}, MarginMethod::Power, -0.09, 1e-4, false,
       false, std::array{1.01, 4.82}},
      {"an away favourite with ρ 0.5", {11, 6.5, 1.22, {}, {}}, MarginMethod::Proportional, 0.5, 1e-8, false, false, {}},
      // The market asks for λ above −1/ρ = 3.33, which ρ = −0.3 forbids.
      {"a home favourite with ρ −0.3", {1.14, 7.5, 15, {}, {}}, MarginMethod::Proportional, -0.3, 0.01, true, false,
       {}},
      // Over 4.5 at 1.6 asks for λμ above 1/ρ = 2, the edge both end at.
      {"a high total with ρ 0.5", {2.5, 4.5, 2.6, TwoWayQuote{4.5, 1.6, 2.4}, {}}, MarginMethod::Proportional, 0.5,
       0.1, true, true, {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    MarketModelOptions options;
    options.model = ScoreModel::DixonColes;
    options.margin = row.margin;
    options.rho = row.rho;
    MarketModelResult result;
    ASSERT_EQ(FailureOf([&] { result = RunMarketModel(row.odds, options); }), "no failure");
    double mass = 0;
    for (double cell : result.grid.cells) {
      EXPECT_GE(cell, 0);
      mass += cell;
    }
    EXPECT_LE(mass, 1);
    for (double r : result.residuals.match) EXPECT_LT(std::abs(r), row.residualLimit);
    EXPECT_EQ(result.atBound.home, row.homeAtBound);
    EXPECT_EQ(result.atBound.away, row.awayAtBound);
    if (!row.expectations) continue;
    EXPECT_NEAR(result.homeExpectation, (*row.expectations)[0], 0.005);
    EXPECT_NEAR(result.awayExpectation, (*row.expectations)[1], 0.005);
  }
}

TEST(RunMarketConversion, ReportsTenLinesOnTheModelsGrid) {
  const ConversionRequest request{"1.22", "5.35", "12.29", 3, "3.9"};
  const ConversionReport window = RunConversion(request);
  const ConversionReport report = RunMarketConversion(request, {}, {});
  ASSERT_TRUE(report.completed());
  ASSERT_TRUE(report.model && report.expectations);
  // Poisson with the proportional removal: a least-squares fit of the same
  // probabilities lands on the window's rounded expectations.
  EXPECT_EQ(report.expectations->home, 2.14);
  EXPECT_EQ(report.expectations->away, 0.51);
  EXPECT_EQ(report.returnRateText, window.returnRateText);
  EXPECT_EQ(report.homeRateText, window.homeRateText);
  EXPECT_EQ(report.awayRateText, window.awayRateText);
  ASSERT_EQ(report.reportLines.size(), 10u);
  for (int i : {0, 1, 5, 6}) EXPECT_EQ(report.reportLines[i], window.reportLines[i]);  // headers
  for (Market market : Markets) {
    ASSERT_EQ(report.rows(market).size(), 9u);
    EXPECT_EQ(report.rows(market)[0].label, RankModelLines(*report.model).at(1, PriceColumn::Label, market).text());
    EXPECT_TRUE(report.rows(market)[2].scaledHome.has_value());
  }
}

TEST(RunMarketConversion, PricesTheLinesOnTheFittedDixonColesGrid) {
  MarketQuotes quotes;
  quotes.total = TwoWayQuote{2.5, 1.95, 1.87};
  MarketModelOptions options;
  options.model = ScoreModel::DixonColes;
  const ConversionReport report = RunMarketConversion({"2.1", "3.4", "3.6", 3, "3.9"}, quotes, options);
  ASSERT_TRUE(report.completed());
  ASSERT_TRUE(report.model && report.model->residuals.total);
  EXPECT_LT(report.model->rho, 0);
  // The 2.5 line of the report is priced on the model's grid, which the fit
  // made agree with the quote's margin-free shares.
  const std::vector<double> market = RemoveMargin(MarginMethod::Proportional, {1.95, 1.87});
  for (const RankedRow& row : report.rows(Market::Total)) {
    if (row.label != "2.5") continue;
    EXPECT_NEAR(1 / row.home.value(), market[0], 1e-6);
    EXPECT_NEAR(1 / row.away.value(), market[1], 1e-6);
  }
}

TEST(RunMarketConversion, KeepsWhatItMadeBeforeAFailure) {
  const ConversionReport badOdds = RunMarketConversion({"1.22", "x", "12.29", 3, "3.9"}, {}, {});
  ASSERT_TRUE(badOdds.failure);
  EXPECT_EQ(badOdds.failure->message, "'x' is not a valid floating point value");
  EXPECT_FALSE(badOdds.model || badOdds.returnRateText || badOdds.expectations);

  const ConversionReport badWater = RunMarketConversion({"1.22", "5.35", "12.29", 3, "w"}, {}, {});
  ASSERT_TRUE(badWater.failure);
  EXPECT_EQ(badWater.failure->message, "'w' is not a valid floating point value");
  EXPECT_TRUE(badWater.model && badWater.awayRateText && badWater.expectations);
  EXPECT_EQ(badWater.reportLines.size(), 2u);
}

}  // namespace
