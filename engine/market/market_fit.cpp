#include "engine/market/market_fit.h"

#include <Eigen/Core>
#include <unsupported/Eigen/NonLinearOptimization>
#include <unsupported/Eigen/NumericalDiff>
#include <algorithm>
#include <cmath>

#include "engine/market/line_shares.h"

namespace {

// Expectations beyond e^3 ≈ 20 goals leave the 16 × 16 grid all but empty;
// the clamp keeps a wild step of the minimiser from overflowing.
constexpr double LogLow = -30, LogHigh = 3;
// How close to 1 the squash's tanh may come before ρ counts as at its bound.
constexpr double RhoEdge = 2e-4;

// Where the minimiser's free parameters map to a model.
struct Mapping {
  bool rhoFree = false;
  double fixedRho = 0;

  FittedModel operator()(const Eigen::VectorXd& x) const {
    FittedModel model = Parameters(x);
    model.atBound.home = !(x[0] > LogLow && x[0] < LogHigh);
    model.atBound.away = !(x[1] > LogLow && x[1] < LogHigh);
    model.atBound.rho = rhoFree && !(1 - std::abs(std::tanh(x[2])) > RhoEdge);
    return model;
  }

  // λ, μ and ρ alone, for the evaluations, which have no use for the bounds.
  FittedModel Parameters(const Eigen::VectorXd& x) const {
    FittedModel model;
    model.lambda = std::exp(std::clamp(x[0], LogLow, LogHigh));
    model.mu = std::exp(std::clamp(x[1], LogLow, LogHigh));
    model.rho = rhoFree ? Squash(x[2], model) : fixedRho;
    return model;
  }

  // ρ = low + (high − low)(1 + tanh v)/2 stays strictly inside the range.
  static double Squash(double v, const FittedModel& model) {
    const RhoRange range = Bounded(DixonColesRhoRange(model.lambda, model.mu));
    return range.low + (range.high - range.low) * (1 + std::tanh(v)) / 2;
  }
  static double Unsquash(double rho, const FittedModel& model) {
    const RhoRange range = Bounded(DixonColesRhoRange(model.lambda, model.mu));
    const double t = std::clamp(2 * (rho - range.low) / (range.high - range.low) - 1, -0.999, 0.999);
    return std::atanh(t);
  }
  // With an expectation of 0 the range is open below; −1 is far beyond any
  // ρ a market implies.
  static RhoRange Bounded(RhoRange range) { return {std::max(range.low, -1.0), range.high}; }
};

// The residuals model − market, in the layout Eigen's minimiser expects.
struct Residuals {
  using Scalar = double;
  using InputType = Eigen::VectorXd;
  using ValueType = Eigen::VectorXd;
  using JacobianType = Eigen::MatrixXd;
  enum { InputsAtCompileTime = Eigen::Dynamic, ValuesAtCompileTime = Eigen::Dynamic };

  const FitTargets* targets = nullptr;
  std::array<double, 7> market{};  // the targets' shares, in the order of ModelShares
  Mapping mapping;
  int inputCount = 0, valueCount = 0;

  int inputs() const { return inputCount; }
  int values() const { return valueCount; }

  int operator()(const Eigen::VectorXd& x, Eigen::VectorXd& residuals) const {
    // The numerical derivative starts by asking again for the point the
    // minimiser has just evaluated and accepted; that answer is kept.
    if (last.held && std::equal(x.begin(), x.end(), last.x.begin())) {
      std::copy_n(last.residuals.begin(), valueCount, residuals.begin());
      return 0;
    }
    const FittedModel model = mapping.Parameters(x);
    const ModelShares shares = SharesOf(ColumnGrid(model.lambda, model.mu, model.rho), *targets);
    for (int i = 0; i < shares.count; ++i) residuals[i] = shares.values[i] - market[i];
    std::copy(x.begin(), x.end(), last.x.begin());
    std::copy_n(residuals.begin(), valueCount, last.residuals.begin());
    last.held = true;
    return 0;
  }

  // The last point evaluated and its residuals, once there is one.
  struct Evaluation {
    std::array<double, 3> x{};
    std::array<double, 7> residuals{};
    bool held = false;
  };
  mutable Evaluation last;

  static std::array<double, 7> MarketShares(const FitTargets& targets) {
    std::array<double, 7> values{targets.match[0], targets.match[1], targets.match[2]};
    int i = 3;
    for (const auto& target : {targets.total, targets.handicap}) {
      if (!target) continue;
      values[i++] = target->shares[0];
      values[i++] = target->shares[1];
    }
    return values;
  }
};

}  // namespace

namespace {

// The shares of the 1X2 outcomes and of every quote given, from any form of
// the grid that splits a measure and prices a line.
template <class Grid>
ModelShares SharesOfGrid(const Grid& grid, const FitTargets& targets,
                         SideShares (*lineShares)(const Grid&, Market, double)) {
  ModelShares shares;
  const MeasureSplit match = SplitOf(grid, Measure::Difference, 0);
  shares.values[0] = match.above;
  shares.values[1] = match.at;
  shares.values[2] = match.below;
  shares.count = 3;
  for (const auto& target : {targets.total, targets.handicap}) {
    if (!target) continue;
    const SideShares side = lineShares(grid, target->market, target->line);
    shares.values[shares.count++] = side.home;
    shares.values[shares.count++] = side.away;
  }
  return shares;
}

}  // namespace

ModelShares SharesOf(const ModelGrid& grid, const FitTargets& targets) {
  return SharesOfGrid(MassesOf(grid), targets, SharesOnMasses);
}

ModelShares SharesOf(const ColumnGrid& grid, const FitTargets& targets) {
  return SharesOfGrid(grid, targets, SharesOnColumns);
}

FittedModel FitMarketModel(const FitTargets& targets, double rho, bool rhoFree) {
  Eigen::NumericalDiff<Residuals> residuals;
  residuals.targets = &targets;
  residuals.market = Residuals::MarketShares(targets);
  residuals.mapping = {rhoFree, rho};
  residuals.inputCount = rhoFree ? 3 : 2;
  residuals.valueCount = 3 + (targets.total ? 2 : 0) + (targets.handicap ? 2 : 0);

  // A start near the typical league match; the minimiser walks from there in
  // a handful of steps.
  Eigen::VectorXd x(residuals.inputCount);
  x[0] = std::log(1.4);
  x[1] = std::log(1.1);
  if (rhoFree) x[2] = Mapping::Unsquash(rho, Mapping{false, rho}(x));

  // Eigen's default tolerances (√ε, relative) stop the steps once they move
  // the expectations by about 1e-8 of themselves, far finer than any price
  // shows; tighter ones cost a few more evaluations for nothing visible.
  Eigen::LevenbergMarquardt<Eigen::NumericalDiff<Residuals>> minimiser(residuals);
  minimiser.minimize(x);
  return residuals.mapping(x);
}
