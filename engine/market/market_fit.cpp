#include "engine/market/market_fit.h"

#include <algorithm>
#include <cmath>

#include "engine/market/line_shares.h"
#include "engine/market/small_least_squares.h"

namespace {

// Expectations beyond e^3 ≈ 20 goals leave the 16 × 16 grid all but empty;
// the clamp keeps a wild step of the minimiser from overflowing.
constexpr double LogLow = -30, LogHigh = 3;
// How close to 1 the squash's tanh may come before ρ counts as at its bound.
constexpr double RhoEdge = 2e-4;
// How close to a fixed ρ's cap, in log-expectation, counts as at the bound.
constexpr double CapEdge = 2e-4;

// Keeps an expectation's logarithm below `cap` and smooth: cap − softplus(−v),
// which is v + cap far below and approaches cap from below far above, so the
// minimiser meets no flat stretch on its way to the edge.
double Below(double v, double cap) {
  const double z = -v;
  return cap - (std::max(z, 0.0) + std::log1p(std::exp(-std::abs(z))));
}
// The v that Below maps to y, for a start a little inside the cap.
double Unbelow(double y, double cap) { return -std::log(std::expm1(std::max(cap - y, 1e-3))); }

// The log-expectations a fixed ρ leaves valid, less a hair so that rounding
// in exp cannot carry the edge outside: λ, μ ≤ −1/ρ for ρ < 0, λμ ≤ 1/ρ for
// ρ > 0 (see DixonColesRhoRange).
constexpr double EdgeMargin = 1e-12;
double LogCap(double rho) { return -std::log(std::abs(rho)) - EdgeMargin; }

// Where the minimiser's free parameters map to a model. Plainly, x holds
// log λ, log μ and, when ρ is free, ρ squashed into its range. Kept inside,
// for a fixed ρ the plain fit left outside its range, x holds log λ and
// log μ each below LogCap(ρ) (ρ < 0), or their sum below it and their
// difference free (ρ > 0).
struct Mapping {
  bool rhoFree = false;
  double fixedRho = 0;
  bool keepInside = false;

  FittedModel operator()(const LsqPoint& x) const {
    FittedModel model = Parameters(x);
    const LogExpectations logs = LogsOf(x);
    model.atBound.home = !(logs.home > LogLow && logs.home < LogHigh) || logs.homeAtCap;
    model.atBound.away = !(logs.away > LogLow && logs.away < LogHigh) || logs.awayAtCap;
    model.atBound.rho = rhoFree && !(1 - std::abs(std::tanh(x[2])) > RhoEdge);
    return model;
  }

  // λ, μ and ρ alone, for the evaluations, which have no use for the bounds.
  FittedModel Parameters(const LsqPoint& x) const {
    const LogExpectations logs = LogsOf(x);
    FittedModel model;
    model.lambda = std::exp(std::clamp(logs.home, LogLow, LogHigh));
    model.mu = std::exp(std::clamp(logs.away, LogLow, LogHigh));
    model.rho = rhoFree ? Squash(x[2], model) : fixedRho;
    return model;
  }

  struct LogExpectations {
    double home, away;
    bool homeAtCap = false, awayAtCap = false;  // within CapEdge of the cap kept inside
  };
  LogExpectations LogsOf(const LsqPoint& x) const {
    if (!keepInside) return {x[0], x[1]};
    const double cap = LogCap(fixedRho);
    if (fixedRho < 0) {
      const double home = Below(x[0], cap), away = Below(x[1], cap);
      return {home, away, home > cap - CapEdge, away > cap - CapEdge};
    }
    const double sum = Below(x[0], cap);
    const bool atCap = sum > cap - CapEdge;
    return {(sum + x[1]) / 2, (sum - x[1]) / 2, atCap, atCap};
  }
  // The x of log-expectations `home` and `away`, the inverse of LogsOf.
  void Place(double home, double away, LsqPoint& x) const {
    if (!keepInside) {
      x[0] = home;
      x[1] = away;
    } else if (fixedRho < 0) {
      x[0] = Unbelow(home, LogCap(fixedRho));
      x[1] = Unbelow(away, LogCap(fixedRho));
    } else {
      x[0] = Unbelow(home + away, LogCap(fixedRho));
      x[1] = home - away;
    }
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

// The residuals model − market at the minimiser's x.
struct Residuals {
  const FitTargets* targets = nullptr;
  std::array<double, 7> market{};  // the targets' shares, in the order of ModelShares
  Mapping mapping;

  void operator()(const LsqPoint& x, LsqValues& residuals) const {
    const FittedModel model = mapping.Parameters(x);
    const ModelShares shares = SharesOf(ColumnGrid(model.lambda, model.mu, model.rho), *targets);
    for (int i = 0; i < shares.count; ++i) residuals[i] = shares.values[i] - market[i];
  }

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
  const MeasureSplit match = SplitOf(grid, Market::Handicap, 0);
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

ModelShares SharesOf(const ScoreGrid& grid, const FitTargets& targets) {
  return SharesOfGrid(MassesOf(grid), targets, SharesOnMasses);
}

ModelShares SharesOf(const ColumnGrid& grid, const FitTargets& targets) {
  return SharesOfGrid(grid, targets, SharesOnColumns);
}

namespace {

bool InsideRhoRange(const FittedModel& model) {
  const RhoRange range = DixonColesRhoRange(model.lambda, model.mu);
  return model.rho >= range.low && model.rho <= range.high;
}

// The log-expectations the 1X2 shares alone imply, roughly: a quadratic in
// a = ln(home / away) and d = ln(draw), fitted by least squares to the
// Dixon–Coles fits (ρ −0.09) of the match data's rows, where it comes
// within 1 % of the fitted expectation on average and 7 % for 99 rows in
// 100. A start this close spares the minimiser a step or two; far outside
// the data's range the quadratic is only a start, kept to a plausible one.
struct StartLogs {
  double home, away;
};
StartLogs StartFromMatch(const std::array<double, 3>& match) {
  const double a = std::log(match[0] / match[2]), d = std::log(match[1]);
  if (!std::isfinite(a) || !std::isfinite(d)) return {std::log(1.4), std::log(1.1)};
  const auto quadratic = [a, d](const std::array<double, 6>& c) {
    return c[0] + d * (c[1] + d * c[2]) + a * (c[3] + d * c[4] + a * c[5]);
  };
  const double home = quadratic({-1.7785127771011591, -1.7393311731613539, -0.092807686305133114,
                                 0.32973570647035066, 0.029421886937365249, -0.15018155594341584});
  const double away = quadratic({-1.9026901606186879, -1.823964738511779, -0.077578073199678244,
                                 -0.38454681324924878, -0.064065085065060576, -0.16976980133364666});
  return {std::clamp(home, -3.0, 2.0), std::clamp(away, -3.0, 2.0)};
}

// Runs the minimiser from `start`, ρ (when free) from 0.
LsqResult MinimiseFrom(const FitTargets& targets, const Mapping& mapping, StartLogs start) {
  const Residuals residuals{&targets, Residuals::MarketShares(targets), mapping};
  const int valueCount = 3 + (targets.total ? 2 : 0) + (targets.handicap ? 2 : 0);
  LsqPoint x(mapping.rhoFree ? 3 : 2);
  mapping.Place(start.home, start.away, x);
  if (mapping.rhoFree) x[2] = Mapping::Unsquash(0, Mapping{false, mapping.fixedRho}(x));
  return MinimiseSquares(residuals, x, valueCount);
}

// Runs the minimiser from where the 1X2 shares point. A fit can be led by
// its start to a parameter's bound (the squash of ρ flattens towards its
// ends, so a walk that reaches one seldom comes back) or to a poorer local
// minimum; such a fit is made again from a typical league match, and the
// smaller sum of squares kept. A poorer minimum shows where the model has
// as many parameters as the market has independent shares (2 for the 1X2,
// 1 for each quote) and should match them: there a sum of squares above
// 1e-10 asks for the second start. A fit kept inside a fixed ρ's range ends
// at its edge by design.
FittedModel Minimise(const FitTargets& targets, const Mapping& mapping) {
  const LsqResult near = MinimiseFrom(targets, mapping, StartFromMatch(targets.match));
  const FittedModel model = mapping(near.x);
  const int quotes = (targets.total ? 1 : 0) + (targets.handicap ? 1 : 0);
  const bool matchable = (mapping.rhoFree ? 1 : 0) >= quotes;
  if (mapping.keepInside || !(model.atBound.any() || (matchable && near.cost > 1e-10))) return model;
  const LsqResult typical = MinimiseFrom(targets, mapping, {std::log(1.4), std::log(1.1)});
  return typical.cost < near.cost ? mapping(typical.x) : model;
}

}  // namespace

// A fixed ρ is valid only for expectations in a part of the plane, and the
// plain fit does not know it: from the margin-free shares of 23 / 13 / 1.07,
// say, it ends at μ = e^3, the clamp's edge, where ρ = −0.09 is out of
// range, though λ ≈ 1.01 and μ ≈ 4.82 match the market within 2e-5 inside it.
// Such a fit is made again with the expectations kept
// inside. The plain fit stays first because every match it leaves inside
// has been priced by it, and the two ways reach their optimum by different
// steps, which differ in the last bits.
FittedModel FitMarketModel(const FitTargets& targets, double rho, bool rhoFree) {
  const FittedModel plain = Minimise(targets, Mapping{rhoFree, rho});
  // No expectations make a ρ above 1 valid (q(1,1) × (1 − ρ)); ρ = 0 is
  // valid everywhere.
  if (rhoFree || rho == 0 || !(rho <= 1) || InsideRhoRange(plain)) return plain;
  return Minimise(targets, Mapping{false, rho, true});
}
