#pragma once

#include <Eigen/Cholesky>
#include <Eigen/Core>
#include <algorithm>
#include <cmath>
#include <limits>

// A Levenberg–Marquardt minimiser of a sum of squares for problems as small
// as the market model's fit: at most 3 parameters and 7 residuals. Every
// vector and matrix has a fixed largest size, so it lives on the stack and a
// fit allocates nothing. Eigen's general minimiser (unsupported/
// NonLinearOptimization with NumericalDiff) made about 110 heap allocations a
// fit and spent twice the instructions of the residuals it asked for on QR
// factorisations with pivoting and stable norms; with 3 columns the normal
// equations, solved by Cholesky, are all the algebra a step needs, and their
// squared condition (at most about 1e8 here) costs a step some accuracy, not
// the optimum, which the residuals alone decide.
//
// The residuals are a callable `void(const LsqPoint& x, LsqValues& values)`
// filling `values` (sized by the minimiser) for the parameters x. The
// Jacobian is by forward differences, one evaluation per parameter, but for
// the last one where residuals are left (see LsqStops).

constexpr int LsqMaxParameters = 3, LsqMaxResiduals = 7;
using LsqPoint = Eigen::Matrix<double, Eigen::Dynamic, 1, Eigen::ColMajor, LsqMaxParameters, 1>;
using LsqValues = Eigen::Matrix<double, Eigen::Dynamic, 1, Eigen::ColMajor, LsqMaxResiduals, 1>;
using LsqJacobian =
    Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::ColMajor, LsqMaxResiduals, LsqMaxParameters>;
using LsqSquare =
    Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::ColMajor, LsqMaxParameters, LsqMaxParameters>;

// When a minimisation stops. The market model's parameters are logarithms
// (or of that scale), so a step of 1.5e-8 moves an expectation by 1.5e-8 of
// itself. Once a full step is that small the Jacobian no longer changes in
// any digit that matters, and the last steps reuse it (chord steps, one
// evaluation each) until a step moves x by less than `polish` of 1 + |x| or
// fails to lower the sum of squares: near an optimum with no residual left
// the full steps converge quadratically and one or two chord steps follow;
// where one-sided differences across a kink of the residuals (the market
// model's ρ range at λ = μ) slow the full steps to a linear rate, the chord
// steps finish the work. Where the optimum leaves residuals the sum stops
// falling by more than `reduction` of itself while the steps may still be
// larger; the Jacobian is then taken once more, by central differences, and
// the chord steps follow from it.
struct LsqStops {
  double step = 1.4901161193847656e-8;  // √ε
  double reduction = 1e-12;
  double polish = 1e-15;
  int chordSteps = 10;
  int evaluations = 400;  // a bound for residuals that are NaN or never settle
};

struct LsqResult {
  LsqPoint x;
  double cost = 0;  // the sum of squares at x
  int evaluations = 0;
};

namespace lsq_detail {

// Forward differences at x with residuals r there: the step is √ε of the
// parameter's size (at least √ε), and the divisor the step as rounded into
// x + h, so that rounding of the sum costs no accuracy.
template <class Residuals>
LsqJacobian ForwardJacobian(const Residuals& residuals, const LsqPoint& x, const LsqValues& r) {
  const double root = std::sqrt(std::numeric_limits<double>::epsilon());
  LsqJacobian jacobian(r.size(), x.size());
  LsqValues moved(r.size());
  LsqPoint nudged = x;
  for (int j = 0; j < x.size(); ++j) {
    nudged[j] = x[j] + root * std::max(std::abs(x[j]), 1.0);
    const double h = nudged[j] - x[j];
    residuals(nudged, moved);
    jacobian.col(j) = (moved - r) / h;
    nudged[j] = x[j];
  }
  return jacobian;
}

// Central differences, for the last Jacobian where residuals are left: the
// optimum is where Jᵀr = 0, and a forward difference's error of about
// √ε·|r| / |x| in J moves that point by as much. Steps of ε^(1/3) leave
// errors near ε^(2/3) in J, at two evaluations per parameter.
template <class Residuals>
LsqJacobian CentralJacobian(const Residuals& residuals, const LsqPoint& x, int valueCount) {
  const double root = std::cbrt(std::numeric_limits<double>::epsilon());
  LsqJacobian jacobian(valueCount, x.size());
  LsqValues above(valueCount), below(valueCount);
  LsqPoint nudged = x;
  for (int j = 0; j < x.size(); ++j) {
    const double h = root * std::max(std::abs(x[j]), 1.0);
    nudged[j] = x[j] + h;
    const double up = nudged[j];
    residuals(nudged, above);
    nudged[j] = x[j] - h;
    const double down = nudged[j];
    residuals(nudged, below);
    jacobian.col(j) = (above - below) / (up - down);
    nudged[j] = x[j];
  }
  return jacobian;
}

// The state of one minimisation: the point, its residuals and their sum of
// squares, the Jacobian taken last and the damped normal equations.
template <class Residuals>
class Minimiser {
 public:
  Minimiser(const Residuals& residuals, const LsqPoint& start, int valueCount, const LsqStops& stops)
      : m_residuals(residuals), m_stops(stops), m_r(valueCount), m_trial(valueCount) {
    m_result.x = start;
    Evaluate(start, m_r);
    m_cost = m_r.squaredNorm();
    Linearise();
    m_scale = m_normal.diagonal().unaryExpr([](double d) { return d > 0 ? d : 1.0; });
  }

  LsqResult Run() {
    while (m_result.evaluations < m_stops.evaluations) {
      const Outcome outcome = Step();
      if (outcome == Outcome::Done) break;
      if (outcome == Outcome::Settled) {
        // The sum no longer falls, but x may still be off by about the last
        // step, along which the Jacobian changed, and by the error of forward
        // differences: take it afresh, by central ones.
        m_jacobian = CentralJacobian(m_residuals, m_result.x, static_cast<int>(m_r.size()));
        m_result.evaluations += 2 * static_cast<int>(m_result.x.size());
        m_normal = m_jacobian.transpose() * m_jacobian;
        m_gradient = m_jacobian.transpose() * m_r;
        Factorise();
      }
      if (outcome == Outcome::Settled || outcome == Outcome::Converging) {
        Polish();
        break;
      }
    }
    m_result.cost = m_cost;
    return m_result;
  }

 private:
  enum class Outcome { Moved, Refused, Converging, Settled, Done };

  void Evaluate(const LsqPoint& x, LsqValues& values) {
    m_residuals(x, values);
    ++m_result.evaluations;
  }

  void Linearise() {
    m_jacobian = ForwardJacobian(m_residuals, m_result.x, m_r);
    m_result.evaluations += static_cast<int>(m_result.x.size());
    m_normal = m_jacobian.transpose() * m_jacobian;
    m_gradient = m_jacobian.transpose() * m_r;
  }

  // One step of Levenberg–Marquardt: solve (JᵀJ + damping·scale) step = −Jᵀr,
  // keep the step if the sum of squares falls, and judge the damping by how
  // much of the fall the linear model promised it came true (the gain).
  Outcome Step() {
    Factorise();
    const LsqPoint step = -m_cholesky.solve(m_gradient);
    // A step of nothing (or NaN: a matrix Cholesky cannot take) leaves
    // nothing to gain.
    const double size = step.norm();
    if (!(size > 0)) return Outcome::Done;
    const bool small = size <= m_stops.step;
    const LsqPoint next = m_result.x + step;
    Evaluate(next, m_trial);
    const double cost = m_trial.squaredNorm();
    const double predicted = step.dot(m_damping * m_scale.cwiseProduct(step) - m_gradient);
    const double gain = (m_cost - cost) / predicted;
    if (!(gain > 0)) {
      // Refused even this close: the residuals no longer tell points apart.
      if (small) return Outcome::Done;
      m_damping *= m_growth;
      m_growth *= 2;
      return Outcome::Refused;
    }
    const bool settled = m_cost - cost <= m_stops.reduction * m_cost && predicted <= m_stops.reduction * m_cost;
    Accept(next, cost);
    if (settled) return Outcome::Settled;
    if (small) return Outcome::Converging;
    Linearise();
    m_scale = m_scale.cwiseMax(m_normal.diagonal());
    // Nielsen's update, capped by the size of the gradient against the
    // curvature: near the optimum that is the size of the next step, so the
    // damping fades with the steps and the last ones are Gauss–Newton's,
    // which converge quadratically even along a weakly determined direction.
    m_damping *= std::max(1.0 / 3, 1 - std::pow(2 * gain - 1, 3));
    double reach = 0;
    for (int j = 0; j < m_gradient.size(); ++j) reach = std::max(reach, std::abs(m_gradient[j]) / m_scale[j]);
    m_damping = std::min(m_damping, reach);
    m_growth = 2;
    return Outcome::Moved;
  }

  void Factorise() {
    LsqSquare damped = m_normal;
    damped.diagonal() += m_damping * m_scale;
    m_cholesky.compute(damped);
  }

  void Accept(const LsqPoint& x, double cost) {
    m_result.x = x;
    m_r = m_trial;
    m_cost = cost;
  }

  // Chord steps: the last factorisation and Jacobian, the new residuals.
  // They converge linearly at a rate of about the Jacobian's change over the
  // last full step times the problem's condition, far below 1 after a step
  // of 1e-8.
  void Polish() {
    for (int i = 0; i < m_stops.chordSteps && m_result.evaluations < m_stops.evaluations; ++i) {
      const LsqPoint step = -m_cholesky.solve(m_jacobian.transpose() * m_r);
      if (!(step.norm() > 0)) return;
      const LsqPoint next = m_result.x + step;
      Evaluate(next, m_trial);
      const double cost = m_trial.squaredNorm();
      // Near an optimum with residuals left the sum of squares moves by
      // less than its own rounding; only a clear rise refuses the step.
      if (!(cost <= m_cost * (1 + 4 * std::numeric_limits<double>::epsilon()))) return;
      Accept(next, cost);
      if (step.norm() <= m_stops.polish * (1 + m_result.x.norm())) return;
    }
  }

  const Residuals& m_residuals;
  const LsqStops m_stops;
  LsqResult m_result;
  LsqValues m_r, m_trial;
  double m_cost = 0;
  LsqJacobian m_jacobian;
  LsqSquare m_normal;
  LsqPoint m_gradient, m_scale;
  Eigen::LLT<LsqSquare> m_cholesky;
  double m_damping = 1e-3, m_growth = 2;
};

}  // namespace lsq_detail

// Minimises |residuals(x)|² from `start` by Levenberg–Marquardt with
// Marquardt's scaling (the damping added in proportion to the largest
// diagonal of JᵀJ seen for each parameter, so that a parameter whose
// residuals stop moving, as at a clamp, is still damped) and Nielsen's
// update of the damping from the gain of each step. Never fails: it returns
// the best point found when the steps stop improving, NaN residuals
// included (a step to them is refused).
template <class Residuals>
LsqResult MinimiseSquares(const Residuals& residuals, const LsqPoint& start, int valueCount,
                          const LsqStops& stops = {}) {
  return lsq_detail::Minimiser<Residuals>(residuals, start, valueCount, stops).Run();
}
