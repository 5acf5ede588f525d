#include "engine/market/small_least_squares.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/market/market_fit.h"
#include "tests/engine/allocation_count.h"

namespace {

// y = a e^(−b t) through points made from a = 2, b = 0.3: no residual left.
struct Decay {
  void operator()(const LsqPoint& x, LsqValues& r) const {
    for (int i = 0; i < 5; ++i) r[i] = x[0] * std::exp(-x[1] * i) - 2 * std::exp(-0.3 * i);
  }
};

// Rosenbrock's valley as two residuals, 10(y − x²) and 1 − x: a narrow
// curved valley to (1, 1).
struct Valley {
  void operator()(const LsqPoint& x, LsqValues& r) const {
    r[0] = 10 * (x[1] - x[0] * x[0]);
    r[1] = 1 - x[0];
  }
};

// A straight line through five points that do not lie on one: the least
// squares line y = 1.1 + 0.6 t by the normal equations, worked by hand
// (t = 0..4, y = 1, 2, 2, 3, 3.5: Σt = 10, Σt² = 30, Σy = 11.5, Σty = 29,
// slope (5·29 − 10·11.5) / (5·30 − 10²) = 0.6, intercept (11.5 − 6) / 5).
struct Line {
  void operator()(const LsqPoint& x, LsqValues& r) const {
    const double y[] = {1, 2, 2, 3, 3.5};
    for (int i = 0; i < 5; ++i) r[i] = x[0] + x[1] * i - y[i];
  }
};

// The residuals of Line plus a third parameter they do not depend on.
struct LineAndIdle {
  void operator()(const LsqPoint& x, LsqValues& r) const { Line()(x.head(2), r); }
};

LsqPoint Point(std::initializer_list<double> values) {
  LsqPoint x(static_cast<int>(values.size()));
  int i = 0;
  for (double v : values) x[i++] = v;
  return x;
}

TEST(MinimiseSquares, FindsTheOptimumOfProblemsWithAKnownAnswer) {
  {
    SCOPED_TRACE("decay, no residual left");
    const LsqResult result = MinimiseSquares(Decay(), Point({1, 1}), 5);
    EXPECT_NEAR(result.x[0], 2, 1e-12);
    EXPECT_NEAR(result.x[1], 0.3, 1e-12);
    EXPECT_LT(result.cost, 1e-28);
  }
  {
    SCOPED_TRACE("Rosenbrock's valley from the far side");
    const LsqResult result = MinimiseSquares(Valley(), Point({-1.2, 1}), 2);
    EXPECT_NEAR(result.x[0], 1, 1e-12);
    EXPECT_NEAR(result.x[1], 1, 1e-12);
  }
  {
    SCOPED_TRACE("a line, residuals left at the optimum");
    const LsqResult result = MinimiseSquares(Line(), Point({0, 0}), 5);
    // Where residuals are left the optimum is only as sharp as the
    // Jacobian's differences; central ones give about 1e-12 here.
    EXPECT_NEAR(result.x[0], 1.1, 1e-11);
    EXPECT_NEAR(result.x[1], 0.6, 1e-11);
    EXPECT_NEAR(result.cost, 0.2, 1e-15);  // 0.1² + 0.3² + 0.3² + 0.1² + 0²
  }
}

// A parameter whose residuals never move, as the market model's at a clamp,
// must neither stall the others nor wander.
TEST(MinimiseSquares, LeavesAParameterTheResidualsIgnoreWhereItStarted) {
  const LsqResult result = MinimiseSquares(LineAndIdle(), Point({0, 0, 0.7}), 5);
  EXPECT_NEAR(result.x[0], 1.1, 1e-11);
  EXPECT_NEAR(result.x[1], 0.6, 1e-11);
  EXPECT_EQ(result.x[2], 0.7);
}

TEST(MinimiseSquares, StopsAtTheStartWhenTheResidualsAreNotNumbers) {
  const auto nan = [](const LsqPoint&, LsqValues& r) { r.setConstant(std::numeric_limits<double>::quiet_NaN()); };
  const LsqResult result = MinimiseSquares(nan, Point({1, 2}), 3);
  EXPECT_EQ(result.x[0], 1);
  EXPECT_EQ(result.x[1], 2);
  EXPECT_LE(result.evaluations, LsqStops().evaluations);
}

// The point of the fixed sizes: a fit of the market model, with ρ free and
// both quotes, allocates nothing.
TEST(MinimiseSquares, FitsTheMarketModelWithoutAnAllocation) {
  FitTargets targets;
  targets.match = {0.45, 0.27, 0.28};
  targets.total = TwoWayTarget{Market::Total, 2.5, {0.49, 0.51}};
  targets.handicap = TwoWayTarget{Market::Handicap, -0.25, {0.52, 0.48}};
  const long before = AllocationCount();
  const FittedModel fitted = FitMarketModel(targets, -0.09, true);
  EXPECT_EQ(AllocationCount() - before, 0);
  EXPECT_GT(fitted.lambda, 0);
}

}  // namespace
