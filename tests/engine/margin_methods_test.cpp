#include "engine/market/margin_methods.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/test_support.h"

namespace {

std::vector<double> Reciprocals(const std::vector<double>& q) {
  std::vector<double> odds;
  for (double x : q) odds.push_back(1 / x);
  return odds;
}

// Odds made from chosen probabilities by running each method backwards with a
// chosen parameter, so the method must give those probabilities back.
std::vector<double> PowerOdds(const std::vector<double>& p, double k) {
  std::vector<double> q;
  for (double x : p) q.push_back(std::pow(x, 1 / k));
  return Reciprocals(q);
}

std::vector<double> OddsRatioOdds(const std::vector<double>& p, double c) {
  std::vector<double> q;
  for (double x : p) q.push_back(x * c / (1 - x + x * c));
  return Reciprocals(q);
}

// From p_i = (√(z² + 4(1 − z)q_i²/S) − z) / (2(1 − z)): q_i²/S = (1 − z)p_i² + z·p_i,
// and S = Σ q_i gives √S = Σ √((1 − z)p_i² + z·p_i).
std::vector<double> ShinOdds(const std::vector<double>& p, double z) {
  double rootS = 0;
  for (double x : p) rootS += std::sqrt((1 - z) * x * x + z * x);
  std::vector<double> q;
  for (double x : p) q.push_back(rootS * std::sqrt((1 - z) * x * x + z * x));
  return Reciprocals(q);
}

TEST(RemoveMargin, GivesBackTheProbabilitiesTheOddsWereMadeFrom) {
  const std::vector<double> three = {0.5, 0.3, 0.2};
  const struct {
    const char* name;
    MarginMethod method;
    std::vector<double> odds, expected;
  } rows[] = {
      {"proportional, 1.8 and 2", MarginMethod::Proportional, {1.8, 2}, {10.0 / 19, 9.0 / 19}},
      {"additive, 1.8 and 2", MarginMethod::Additive, {1.8, 2}, {19.0 / 36, 17.0 / 36}},
      {"additive, three ways", MarginMethod::Additive, {1.6, 4, 5}, {0.6, 0.225, 0.175}},
      {"power, k = 2", MarginMethod::Power, {1 / std::sqrt(0.6), 1 / std::sqrt(0.4)}, {0.6, 0.4}},
      {"power, k = 1.05, three ways", MarginMethod::Power, PowerOdds(three, 1.05), three},
      {"power, no margin", MarginMethod::Power, {2, 2}, {0.5, 0.5}},
      {"odds-ratio, c = 1.2", MarginMethod::OddsRatio, OddsRatioOdds(three, 1.2), three},
      {"odds-ratio, c = 1.1, two ways", MarginMethod::OddsRatio, OddsRatioOdds({0.7, 0.3}, 1.1), {0.7, 0.3}},
      {"shin, z = 0.02", MarginMethod::Shin, ShinOdds(three, 0.02), three},
      {"shin, z = 0.05, a long shot", MarginMethod::Shin, ShinOdds({0.85, 0.1, 0.05}, 0.05), {0.85, 0.1, 0.05}},
      {"shin, under-round book", MarginMethod::Shin, ShinOdds({0.6, 0.4}, -0.01), {0.6, 0.4}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const std::vector<double> p = RemoveMargin(row.method, row.odds);
    ASSERT_EQ(p.size(), row.expected.size());
    for (size_t i = 0; i < p.size(); ++i) EXPECT_NEAR(p[i], row.expected[i], 2e-15) << "outcome " << i;
  }
}

TEST(RemoveMargin, ProportionalIsTheWindowsRemoval) {
  const std::vector<double> p = RemoveMargin(MarginMethod::Proportional, {1.22, 5.35, 12.29});
  const ImpliedProbs window = ProbsOf(1.22, 5.35, 12.29);
  EXPECT_NEAR(p[0], window.home, 1e-16);
  EXPECT_NEAR(p[1], window.draw, 1e-16);
  EXPECT_NEAR(p[2], window.away, 1e-16);
}

TEST(RemoveMargin, RefusesOddsWithNoValidAnswerAndNamesMethodAndOdds) {
  const struct {
    MarginMethod method;
    std::vector<double> odds;
    const char* failure;
  } rows[] = {
      {MarginMethod::Additive, {1.1, 6, 50},
       "InvalidOperation: additive margin removal of the odds 1.1, 6, 50: a probability would fall "
       "outside 0 to 1"},
      {MarginMethod::Power, {1, 3},
       "InvalidOperation: power margin removal of the odds 1, 3: every odds must be a number above 1"},
      {MarginMethod::Shin, {2, -3, 4},
       "InvalidOperation: shin margin removal of the odds 2, -3, 4: every odds must be a number above 1"},
      {MarginMethod::OddsRatio, {2, NAN},
       "InvalidOperation: odds-ratio margin removal of the odds 2, NAN: every odds must be a number above 1"},
      {MarginMethod::Proportional, {1.5}, "InvalidOperation: proportional margin removal of the odds 1.5: needs two odds or more"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.failure);
    EXPECT_EQ(FailureOf([&] { RemoveMargin(row.method, row.odds); }), row.failure);
  }
}

TEST(MarginMethodName, NamesEachMethodAndReadsItBack) {
  const struct {
    MarginMethod method;
    const char* name;
  } rows[] = {{MarginMethod::Proportional, "proportional"},
              {MarginMethod::Additive, "additive"},
              {MarginMethod::Power, "power"},
              {MarginMethod::OddsRatio, "odds-ratio"},
              {MarginMethod::Shin, "shin"}};
  for (const auto& row : rows) {
    EXPECT_EQ(MarginMethodName(row.method), row.name);
    EXPECT_EQ(MarginMethodNamed(row.name), row.method);
  }
  EXPECT_EQ(MarginMethodNamed("Shin"), std::nullopt);
  EXPECT_EQ(MarginMethodNamed("odds ratio"), std::nullopt);
}

}  // namespace
