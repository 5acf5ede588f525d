/*
 * Checks the five ways RemoveMargin turns bookmaker odds into probabilities that add up to 1. One
 * test builds odds from known probabilities by running a method backwards and expects those
 * probabilities again. Another solves each method's equation afresh in 50 digits, through
 * ReferenceShares and Bisect, and compares the results at lopsided odds. The rest cover agreement
 * with ProbsOf, the wording of refusals, and the method names.
 */
#include "engine/market/margin_methods.h"

#include <gtest/gtest.h>

#include <boost/multiprecision/cpp_bin_float.hpp>
#include <cmath>
#include <functional>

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
  // The power method takes p = q^k, so q = p^(1/k). A k above 1 lifts each q above its p, which is
  // the margin: 0.5 with k = 1.05 becomes about 0.517, or odds of about 1.935.
  std::vector<double> q;
  for (double x : p) q.push_back(std::pow(x, 1 / k));
  return Reciprocals(q);
}

// Multiplies the ratio p/(1 − p) by c: for p = 0.5 and c = 1.2 the ratio 1 becomes 1.2, so q =
// 0.6/1.1 = 0.545 and the odds are 1.833.
std::vector<double> OddsRatioOdds(const std::vector<double>& p, double c) {
  std::vector<double> q;
  for (double x : p) q.push_back(x * c / (1 - x + x * c));
  return Reciprocals(q);
}

// From p_i = (√(z² + 4(1 − z)q_i²/S) − z) / (2(1 − z)): q_i²/S = (1 − z)p_i² + z·p_i,
// and S = Σ q_i gives √S = Σ √((1 − z)p_i² + z·p_i).
std::vector<double> ShinOdds(const std::vector<double>& p, double z) {
  // √S needs a full pass over the probabilities before the first q can be formed. For 0.5, 0.3,
  // 0.2 and z = 0.02 it is about 1.0197, so the reciprocals add up to about 1.04.
  double rootS = 0;
  for (double x : p) rootS += std::sqrt((1 - z) * x * x + z * x);
  std::vector<double> q;
  for (double x : p) q.push_back(rootS * std::sqrt((1 - z) * x * x + z * x));
  return Reciprocals(q);
}

TEST(RemoveMargin, GivesBackTheProbabilitiesTheOddsWereMadeFrom) {
  const std::vector<double> three = {0.5, 0.3, 0.2};
  // Additive by hand: 1/1.8 + 1/2 is 1.0556, half of the excess 0.0556 comes off each, and 0.5556
  // − 0.0278 = 19/36. The last row's reciprocals may miss 1 by rounding alone, which must not
  // count as under-round.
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
      {"shin, a fair book", MarginMethod::Shin, {2, 2}, {0.5, 0.5}},
      {"shin, a fair book that adds up to a hair below 1", MarginMethod::Shin, {2, 3, 6}, {1 / 2.0, 1 / 3.0, 1 / 6.0}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const std::vector<double> p = RemoveMargin(row.method, row.odds);
    // ASSERT leaves the test here, since the loop below indexes expected by the size of p.
    ASSERT_EQ(p.size(), row.expected.size());
    for (size_t i = 0; i < p.size(); ++i) EXPECT_NEAR(p[i], row.expected[i], 2e-15) << "outcome " << i;
  }
}

// An independent reference: each method's defining equation in its textbook
// form, solved by plain bisection in 50 significant digits, far from the
// double arithmetic and the solver under test. Shin's root is the first sign
// change of its sum scanning z up from 0 in steps of 1/1000; its model has
// no z for an under-round book, for which the reference has no answer.
using Big = boost::multiprecision::cpp_bin_float_50;

// Finds where a falling function crosses 0. The caller must give a range with a value above 0 at
// low and not above 0 at high; without a crossing the result just drifts to one end.
Big Bisect(const std::function<Big(Big)>& falling, Big low, Big high) {
  // 400 halvings shrink even a range of 2000 to about 1e-117, well past the 50 digits of Big.
  for (int i = 0; i < 400; ++i) {
    // Above 0 at the middle means the crossing lies higher, so low moves up; otherwise high comes
    // down.
    const Big middle = (low + high) / 2;
    (falling(middle) > 0 ? low : high) = middle;
  }
  return (low + high) / 2;
}

// Returns the method's shares in the order of the odds, or nullopt where it has no answer. Shares
// may come out negative; the caller has to look for that.
std::optional<std::vector<double>> ReferenceShares(MarginMethod method, const std::vector<double>& odds) {
  std::vector<Big> q;
  Big total = 0;
  for (double o : odds) {
    q.push_back(1 / Big(o));
    total += q.back();
  }
  const Big n = static_cast<int>(q.size());
  // The share of one reciprocal x under the method's parameter. Proportional and additive ignore
  // the parameter, so it stays 0 for them and nothing is searched.
  std::function<Big(const Big&, Big)> share;
  Big parameter = 0;
  switch (method) {
    case MarginMethod::Proportional: share = [&](const Big& x, Big) { return x / total; }; break;
    case MarginMethod::Additive: share = [&](const Big& x, Big) { return x - (total - 1) / n; }; break;
    case MarginMethod::Power: share = [](const Big& x, Big k) { return pow(x, k); }; break;
    case MarginMethod::OddsRatio:
      // Works with the logarithm of c, so that plain bisection can span many powers of ten.
      share = [](const Big& x, Big logC) { return x / (exp(logC) + x - exp(logC) * x); };
      break;
    case MarginMethod::Shin:
      share = [&](const Big& x, Big z) { return (sqrt(z * z + 4 * (1 - z) * x * x / total) - z) / (2 * (1 - z)); };
      break;
  }
  // How far the shares add up above 1. The right parameter brings this to 0, and it falls as k or
  // log c grows, as Bisect requires.
  const auto excess = [&](Big t) {
    Big s = 0;
    for (const Big& x : q) s += share(x, t);
    return s - 1;
  };
  // At k = 0 each share is 1, so the excess starts at n − 1, above 0 for two odds or more.
  if (method == MarginMethod::Power) parameter = Bisect(excess, 0, 1000);
  // The range has to be this wide for three odds of 1e308: c comes to about 2e-308, whose
  // logarithm is about -708.5.
  if (method == MarginMethod::OddsRatio) parameter = Bisect(excess, -1000, 1000);
  if (method == MarginMethod::Shin) {
    // At z = 0 a share is q_i/√S, so the excess is √S − 1. With a total below 1 it starts out
    // negative, and the scan would stop at once without a sign change to bisect.
    if (total < 1) return std::nullopt;
    // The scan stops with the excess above 0 at z, unless z is still 0, and no longer above 0 one
    // step on, which is the bracket handed to Bisect.
    Big z = 0;
    while (excess(z + Big(1) / 1000) > 0) z += Big(1) / 1000;
    parameter = Bisect(excess, z, z + Big(1) / 1000);
  }
  std::vector<double> p;
  // Rounds to double only here, after the whole solution in Big.
  for (const Big& x : q) p.push_back(static_cast<double>(share(x, parameter)));
  return p;
}

TEST(RemoveMargin, MatchesAHighPrecisionReferenceAtExtremeOdds) {
  const MarginMethod methods[] = {MarginMethod::Proportional, MarginMethod::Additive, MarginMethod::Power,
                                  MarginMethod::OddsRatio, MarginMethod::Shin};
  // Heavy favourites with long shots, each also in its mirror image, and an
  // ordinary match for contrast.
  const std::vector<double> books[] = {{1.03, 17, 41},   {41, 17, 1.03},   {1.01, 26, 101}, {101, 26, 1.01},
                                       {1.05, 15, 29},   {29, 15, 1.05},   {1.001, 201, 501}, {2.5, 3.4, 2.9},
                                       {1.02, 21},       {1e308, 1e308, 1e308}, {3.5, 3.5, 3.5}};
  for (MarginMethod method : methods) {
    for (const std::vector<double>& odds : books) {
      SCOPED_TRACE(std::string(MarginMethodName(method)) + " " + testing::PrintToString(odds));
      const std::optional<std::vector<double>> found = ReferenceShares(method, odds);
      if (!found) {
        // With no reference there are no shares to compare, so the refusal is checked instead, by
        // its wording.
        EXPECT_NE(FailureOf([&] { RemoveMargin(method, odds); }).find("under-round"), std::string::npos);
        continue;
      }
      const std::vector<double>& reference = *found;
      // This happens to the additive method at 1.01, 26, 101: the reciprocals add up to 1.0385, a
      // third of the excess is 0.0128, and 1/101 = 0.0099 falls below 0.
      if (std::any_of(reference.begin(), reference.end(), [](double x) { return x < 0; })) {
        // The method itself puts a share below 0 here: it must refuse.
        EXPECT_NE(FailureOf([&] { RemoveMargin(method, odds); }).find("a probability would fall outside 0 to 1"),
                  std::string::npos);
        continue;
      }
      const std::vector<double> p = RemoveMargin(method, odds);
      ASSERT_EQ(p.size(), reference.size());
      for (size_t i = 0; i < p.size(); ++i) EXPECT_NEAR(p[i], reference[i], 1e-14) << "outcome " << i;
    }
  }
}

TEST(RemoveMargin, ProportionalIsTheWindowsRemoval) {
  const std::vector<double> p = RemoveMargin(MarginMethod::Proportional, {1.22, 5.35, 12.29});
  const ImpliedProbs window = ProbsOf(1.22, 5.35, 12.29);
  // Doubles between 0.5 and 1 lie 1.1e-16 apart, so this bound asks the home share, about 0.75, to
  // match exactly.
  EXPECT_NEAR(p[0], window.home, 1e-16);
  EXPECT_NEAR(p[1], window.draw, 1e-16);
  EXPECT_NEAR(p[2], window.away, 1e-16);
}

TEST(RemoveMargin, RefusesOddsWithNoValidAnswerAndNamesMethodAndOdds) {
  // The additive row fails because 1/50 = 0.02 is less than the 0.0319 to be taken off each
  // outcome. NAN compares false with any bound, so its row catches a check that only looks for
  // odds of 1 or less.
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
      {MarginMethod::Shin, {1.7, 2.6},
       "InvalidOperation: shin margin removal of the odds 1.7, 2.6: the book is "
       "under-round (the reciprocals add up to less than 1), which Shin's model cannot take"},
      {MarginMethod::Shin, {2.1, 2.1},
       "InvalidOperation: shin margin removal of the odds 2.1, 2.1: the book is under-round (the reciprocals "
       "add up to less than 1), which Shin's model cannot take"},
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
  // Names are matched exactly, capitals and hyphen included, and an unknown one gives nullopt
  // rather than an error.
  EXPECT_EQ(MarginMethodNamed("Shin"), std::nullopt);
  EXPECT_EQ(MarginMethodNamed("odds ratio"), std::nullopt);
}

}  // namespace
