#include "engine/ratings/ratings_fit.h"

#include <Eigen/Dense>
#include <Eigen/Sparse>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>

namespace {

// The parameters as one vector: attack[0..n−1], defence[0..n−1], home
// advantage, ρ.
struct Layout {
  int teams;
  int attack(int t) const { return t; }
  int defence(int t) const { return teams + t; }
  int home() const { return 2 * teams; }
  int rho() const { return 2 * teams + 1; }
  int size() const { return 2 * teams + 2; }
};

Eigen::VectorXd VectorOf(const TeamStrengths& s, const Layout& at) {
  Eigen::VectorXd theta(at.size());
  for (int t = 0; t < at.teams; ++t) {
    theta[at.attack(t)] = s.attack[t];
    theta[at.defence(t)] = s.defence[t];
  }
  theta[at.home()] = s.homeAdvantage;
  theta[at.rho()] = s.rho;
  return theta;
}

TeamStrengths StrengthsOf(const Eigen::VectorXd& theta, const Layout& at) {
  TeamStrengths s;
  s.attack.resize(at.teams);
  s.defence.resize(at.teams);
  for (int t = 0; t < at.teams; ++t) {
    s.attack[t] = theta[at.attack(t)];
    s.defence[t] = theta[at.defence(t)];
  }
  s.homeAdvantage = theta[at.home()];
  s.rho = theta[at.rho()];
  return s;
}

// τ of a score and its derivatives by (η1 = log λ, η2 = log μ, ρ); τ = 1 and
// all derivatives 0 away from the four low scores.
struct Tau {
  double value = 1;
  double d[3] = {0, 0, 0};
  double dd[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
};

Tau TauOf(int x, int y, double lambda, double mu, double rho) {
  Tau t;
  if (x == 0 && y == 0) {
    const double lm = lambda * mu;
    t.value = 1 - lm * rho;
    t.d[0] = t.d[1] = -lm * rho;
    t.d[2] = -lm;
    t.dd[0][0] = t.dd[0][1] = t.dd[1][0] = t.dd[1][1] = -lm * rho;
    t.dd[0][2] = t.dd[2][0] = t.dd[1][2] = t.dd[2][1] = -lm;
  } else if (x == 0 && y == 1) {
    t.value = 1 + lambda * rho;
    t.d[0] = t.dd[0][0] = lambda * rho;
    t.d[2] = t.dd[0][2] = t.dd[2][0] = lambda;
  } else if (x == 1 && y == 0) {
    t.value = 1 + mu * rho;
    t.d[1] = t.dd[1][1] = mu * rho;
    t.d[2] = t.dd[1][2] = t.dd[2][1] = mu;
  } else if (x == 1 && y == 1) {
    t.value = 1 - rho;
    t.d[2] = -1;
  }
  return t;
}

// log k!, from a table for the goals a match has.
double LogFactorial(int k) {
  static const std::array<double, 16> table = [] {
    std::array<double, 16> t{};
    for (int i = 1; i < 16; ++i) t[i] = t[i - 1] + std::log(static_cast<double>(i));
    return t;
  }();
  return k < 16 ? table[k] : std::lgamma(k + 1.0);
}

// One match's log P(x, y), or −inf when its τ is not above 0.
double MatchLogLikelihood(const ResultMatch& m, const TeamStrengths& s) {
  const double eta1 = s.homeAdvantage + s.attack[m.home] - s.defence[m.away];
  const double eta2 = s.attack[m.away] - s.defence[m.home];
  const double lambda = std::exp(eta1), mu = std::exp(eta2);
  const double tau = TauOf(m.homeGoals, m.awayGoals, lambda, mu, s.rho).value;
  if (!(tau > 0)) return -std::numeric_limits<double>::infinity();
  return std::log(tau) + m.homeGoals * eta1 - lambda - LogFactorial(m.homeGoals) + m.awayGoals * eta2 - mu -
         LogFactorial(m.awayGoals);
}

struct Derivatives {
  Eigen::VectorXd gradient;
  Eigen::MatrixXd hessian;
};

// The gradient of log L, and each w · ∂²log P / ∂θi∂θj term of its Hessian
// handed to `add(i, j, value)` (a dense matrix, or a list of entries for a
// sparse one). Each match depends on the parameters only through η1, η2 and
// ρ, so its 3 × 3 block in those is spread onto the six parameters it
// touches by their coefficients (±1).
template <bool WithHessian, class AddHessian>
Eigen::VectorXd Accumulate(std::span<const ResultMatch> matches, const TeamStrengths& s, const Layout& at,
                           AddHessian&& add) {
  Eigen::VectorXd gradient = Eigen::VectorXd::Zero(at.size());
  for (const ResultMatch& m : matches) {
    if (m.weight == 0) continue;
    const double eta1 = s.homeAdvantage + s.attack[m.home] - s.defence[m.away];
    const double eta2 = s.attack[m.away] - s.defence[m.home];
    const double lambda = std::exp(eta1), mu = std::exp(eta2);
    const Tau tau = TauOf(m.homeGoals, m.awayGoals, lambda, mu, s.rho);
    double g[3] = {m.homeGoals - lambda, m.awayGoals - mu, 0};
    double h[3][3] = {{-lambda, 0, 0}, {0, -mu, 0}, {0, 0, 0}};
    for (int i = 0; i < 3; ++i) {
      g[i] += tau.d[i] / tau.value;
      for (int j = 0; j < 3; ++j) h[i][j] += tau.dd[i][j] / tau.value - tau.d[i] * tau.d[j] / (tau.value * tau.value);
    }
    // Which parameters η1, η2 and ρ are made of, and with what sign.
    const int index[3][3] = {{at.home(), at.attack(m.home), at.defence(m.away)},
                             {at.attack(m.away), at.defence(m.home), -1},
                             {at.rho(), -1, -1}};
    const double sign[3][3] = {{1, 1, -1}, {1, -1, 0}, {1, 0, 0}};
    for (int k = 0; k < 3; ++k) {
      for (int p = 0; p < 3 && index[k][p] >= 0; ++p) {
        gradient[index[k][p]] += m.weight * sign[k][p] * g[k];
        if constexpr (!WithHessian) continue;
        for (int l = 0; l < 3; ++l) {
          for (int q = 0; q < 3 && index[l][q] >= 0; ++q)
            add(index[k][p], index[l][q], m.weight * sign[k][p] * sign[l][q] * h[k][l]);
        }
      }
    }
  }
  return gradient;
}

Derivatives DerivativesOf(std::span<const ResultMatch> matches, const TeamStrengths& s, const Layout& at,
                          bool withHessian) {
  Derivatives out;
  if (!withHessian) {
    out.gradient = Accumulate<false>(matches, s, at, [](int, int, double) {});
    return out;
  }
  out.hessian = Eigen::MatrixXd::Zero(at.size(), at.size());
  out.gradient = Accumulate<true>(matches, s, at, [&](int i, int j, double v) { out.hessian(i, j) += v; });
  return out;
}

void Check(std::span<const ResultMatch> matches, int teamCount, ScoreModel model) {
  if (teamCount < 2)
    throw RatingsFitError(RatingsRefusal::TooFewTeams, "a group of " + std::to_string(teamCount) +
                                                           " team cannot be fitted: it needs two teams or more");
  if (teamCount > MaxRatingsTeams)
    throw RatingsFitError(RatingsRefusal::TooManyTeams, "a group of " + std::to_string(teamCount) +
                                                            " teams is more than the " +
                                                            std::to_string(MaxRatingsTeams) + " one fit takes");
  int counted = 0;
  for (std::size_t i = 0; i < matches.size(); ++i) {
    const ResultMatch& m = matches[i];
    const std::string where = "match " + std::to_string(i + 1) + ": ";
    if (m.home < 0 || m.home >= teamCount || m.away < 0 || m.away >= teamCount)
      throw RatingsFitError(RatingsRefusal::BadMatch, where + "a team index is not from 0 to " +
                                                          std::to_string(teamCount - 1));
    if (m.home == m.away)
      throw RatingsFitError(RatingsRefusal::BadMatch, where + "team " + std::to_string(m.home) + " plays itself");
    if (m.homeGoals < 0 || m.awayGoals < 0)
      throw RatingsFitError(RatingsRefusal::BadMatch, where + "goals below 0");
    if (!(m.weight >= 0) || !std::isfinite(m.weight))
      throw RatingsFitError(RatingsRefusal::BadMatch, where + "a weight that is not a number of 0 or more");
    counted += m.weight > 0;
  }
  const int parameters = 2 * teamCount + (model == ScoreModel::DixonColes ? 1 : 0);
  if (counted < parameters)
    throw RatingsFitError(RatingsRefusal::TooFewMatches, std::to_string(counted) +
                                                             (counted == 1 ? " match" : " matches") + " cannot fit " +
                                                             std::to_string(teamCount) + " teams: it takes at least " +
                                                             std::to_string(parameters));
}

// Where Newton's method starts without a previous fit: every team average,
// the expectations the mean home and away goals.
TeamStrengths NeutralStart(std::span<const ResultMatch> matches, int teamCount) {
  double weight = 0, home = 0, away = 0;
  for (const ResultMatch& m : matches) {
    weight += m.weight;
    home += m.weight * m.homeGoals;
    away += m.weight * m.awayGoals;
  }
  const double meanHome = std::max(home / weight, 0.1), meanAway = std::max(away / weight, 0.1);
  TeamStrengths s;
  s.attack.assign(teamCount, 0);
  s.defence.assign(teamCount, -std::log(meanAway));
  s.homeAdvantage = std::log(meanHome / meanAway);
  return s;
}

bool Finite(const TeamStrengths& s) {
  const auto finite = [](double x) { return std::isfinite(x); };
  return std::all_of(s.attack.begin(), s.attack.end(), finite) &&
         std::all_of(s.defence.begin(), s.defence.end(), finite) && finite(s.homeAdvantage) && finite(s.rho);
}

TeamStrengths StartOf(std::span<const ResultMatch> matches, int teamCount, ScoreModel model,
                      const TeamStrengths* start) {
  TeamStrengths s = NeutralStart(matches, teamCount);
  if (start && static_cast<int>(start->attack.size()) == teamCount &&
      static_cast<int>(start->defence.size()) == teamCount && Finite(*start)) {
    s = *start;
    if (model == ScoreModel::Poisson) s.rho = 0;
    // A start whose ρ leaves some τ at or below 0 begins from ρ = 0 instead.
    if (!std::isfinite(RatingsLogLikelihood(matches, s))) s.rho = 0;
  }
  return s;
}

// The attack of team 0 is held where it starts, which removes the one
// direction (every attack and defence shifted together) the likelihood does
// not change along; the mean attack is moved to 0 at the end, which changes
// no prediction. Without Dixon–Coles, ρ is held at 0 too.
std::vector<int> FreeParameters(const Layout& at, ScoreModel model) {
  std::vector<int> free;
  for (int p = 0; p < at.size(); ++p) {
    if (p == at.attack(0)) continue;
    if (p == at.rho() && model == ScoreModel::Poisson) continue;
    free.push_back(p);
  }
  return free;
}

void CentreAttack(TeamStrengths& s) {
  double mean = 0;
  for (double a : s.attack) mean += a;
  mean /= static_cast<double>(s.attack.size());
  for (double& a : s.attack) a -= mean;
  for (double& d : s.defence) d -= mean;
}

// The Newton direction for the free parameters: the solution of −H d = g,
// with −H made positive definite by a growing multiple of the identity where
// it is not (away from the optimum, where the τ terms can bend the surface).
// A surface that no shift makes definite (which finite strengths never
// give) gets the gradient itself, so the loop always ends.
Eigen::VectorXd NewtonStep(const Eigen::MatrixXd& minusHessian, const Eigen::VectorXd& gradient) {
  Eigen::LLT<Eigen::MatrixXd> llt(minusHessian);
  if (llt.info() == Eigen::Success) return llt.solve(gradient);
  const double scale = std::max(minusHessian.diagonal().cwiseAbs().maxCoeff(), 1.0);
  for (double shift = 1e-8 * scale; shift < 1e8 * scale; shift *= 10) {
    const Eigen::MatrixXd shifted =
        minusHessian + shift * Eigen::MatrixXd::Identity(minusHessian.rows(), minusHessian.cols());
    llt.compute(shifted);
    if (llt.info() == Eigen::Success) return llt.solve(gradient);
  }
  return gradient / scale;
}

// How far out a strength may be and still count as a finite optimum: a team
// at e^-12 goals a match has a likelihood that keeps rising as it goes out.
constexpr double FiniteStrength = 12;
constexpr int MaxIterations = 200;
constexpr double StepTolerance = 1e-8;
// Up to this many teams the Hessian is solved dense, as it always was; a
// larger group is solved sparse (a team's strengths meet only its
// opponents'), which takes a group of a thousand teams in a second.
constexpr int DenseTeams = 150;

// How a parameter vector reads as strengths: ρ as it is (side 0) or, in the
// bounded fit, ρ = side · e^x[ρ], which makes every edge of the region
// linear in the parameters.
struct Reading {
  Layout at;
  int side = 0;
  TeamStrengths operator()(const Eigen::VectorXd& x) const {
    TeamStrengths s = StrengthsOf(x, at);
    if (side != 0) s.rho = side * std::exp(x[at.rho()]);
    return s;
  }
};

// The step along the free parameters' direction `d` from `theta`, `first`
// long and halved until log L rises by Armijo's rule; theta and `fit` are
// moved there. Returns the length taken, 0 when none rises.
double LineSearch(std::span<const ResultMatch> matches, const Reading& read, const std::vector<int>& free,
                  const Eigen::VectorXd& d, double slope, double first, Eigen::VectorXd& theta, RatingsFit& fit) {
  for (double t = first; t > 1e-12; t /= 2) {
    Eigen::VectorXd trial = theta;
    for (std::size_t i = 0; i < free.size(); ++i) trial[free[i]] += t * d[static_cast<Eigen::Index>(i)];
    const TeamStrengths s = read(trial);
    const double value = RatingsLogLikelihood(matches, s);
    if (!std::isfinite(value)) continue;
    // Armijo's rise, or, for the full step so close to the optimum that
    // the rise is lost in rounding, any value not measurably lower.
    const bool rises = value >= fit.logLikelihood + 1e-4 * t * slope;
    const bool roundingOnly = t == first && slope < 1e-12 * (1 + std::abs(fit.logLikelihood)) &&
                              value >= fit.logLikelihood - 1e-12 * (1 + std::abs(fit.logLikelihood));
    if (rises || roundingOnly) {
      theta = trial;
      fit.strengths = s;
      fit.logLikelihood = value;
      return t;
    }
  }
  return 0;
}

// Once a step: one step of the largest group is the longest a stop waits.
void StopWhenAsked(const FitStop& stop) {
  if (stop && stop()) throw FitCancelled();
}

// Newton's method on the dense Hessian, with no bound on ρ but the τ of
// each match's own score above 0.
void DenseNewton(std::span<const ResultMatch> matches, const Layout& at, const std::vector<int>& free,
                 double tolerance, const FitStop& stop, RatingsFit& fit) {
  const int n = static_cast<int>(free.size());
  Eigen::VectorXd theta = VectorOf(fit.strengths, at);
  for (;;) {
    StopWhenAsked(stop);
    const Derivatives full = DerivativesOf(matches, fit.strengths, at, true);
    Eigen::VectorXd g(n);
    Eigen::MatrixXd minusH(n, n);
    for (int i = 0; i < n; ++i) {
      g[i] = full.gradient[free[i]];
      for (int j = 0; j < n; ++j) minusH(i, j) = -full.hessian(free[i], free[j]);
    }
    fit.gradientNorm = g.cwiseAbs().maxCoeff();
    const Eigen::VectorXd d = NewtonStep(minusH, g);
    // Both: a gradient of zero to rounding, and a Newton step that would
    // move no strength, which holds a team whose old matches weigh next to
    // nothing (and so add next to nothing to the gradient) at its optimum too.
    if (fit.gradientNorm <= tolerance && d.cwiseAbs().maxCoeff() <= StepTolerance) {
      fit.converged = true;
      break;
    }
    if (fit.iterations >= MaxIterations) break;
    const bool moved = LineSearch(matches, Reading{at, 0}, free, d, g.dot(d), 1, theta, fit) > 0;
    ++fit.iterations;
    if (!moved) break;
  }
}

using SparseMatrix = Eigen::SparseMatrix<double>;
using Solver = std::function<Eigen::VectorXd(const Eigen::VectorXd&)>;

// Solves with −H made positive definite as NewtonStep makes it, sparse.
Solver SparseSolver(const SparseMatrix& minusHessian) {
  auto llt = std::make_shared<Eigen::SimplicialLLT<SparseMatrix>>(minusHessian);
  const auto solver = [llt](const Eigen::VectorXd& b) -> Eigen::VectorXd { return llt->solve(b); };
  if (llt->info() == Eigen::Success) return solver;
  const double scale = std::max(minusHessian.diagonal().cwiseAbs().maxCoeff(), 1.0);
  SparseMatrix identity(minusHessian.rows(), minusHessian.cols());
  identity.setIdentity();
  for (double shift = 1e-8 * scale; shift < 1e8 * scale; shift *= 10) {
    llt->compute(minusHessian + shift * identity);
    if (llt->info() == Eigen::Success) return solver;
  }
  return [scale](const Eigen::VectorXd& b) -> Eigen::VectorXd { return b / scale; };
}

struct FreeDerivatives {
  Eigen::VectorXd gradient;
  SparseMatrix minusHessian;
};

// The gradient and −Hessian by the free parameters at x, read as `read`
// reads it: with ρ = side · e^r, ∂/∂r = ρ ∂/∂ρ and ∂²/∂r² = ρ² ∂²/∂ρ² + ρ ∂/∂ρ.
FreeDerivatives SparseDerivatives(std::span<const ResultMatch> matches, const Reading& read, const Eigen::VectorXd& x,
                                  const std::vector<int>& freeIndex, int n) {
  const TeamStrengths s = read(x);
  const int rho = read.at.rho();
  const double scale = read.side != 0 ? s.rho : 1;
  std::vector<Eigen::Triplet<double>> entries;
  Eigen::VectorXd full = Accumulate<true>(matches, s, read.at, [&](int i, int j, double v) {
    if (freeIndex[i] < 0 || freeIndex[j] < 0) return;
    entries.emplace_back(freeIndex[i], freeIndex[j], -v * (i == rho ? scale : 1) * (j == rho ? scale : 1));
  });
  if (read.side != 0) {
    entries.emplace_back(freeIndex[rho], freeIndex[rho], -full[rho] * scale);
    full[rho] *= scale;
  }
  FreeDerivatives out{Eigen::VectorXd(n), SparseMatrix(n, n)};
  for (int p = 0; p < read.at.size(); ++p)
    if (freeIndex[p] >= 0) out.gradient[freeIndex[p]] = full[p];
  out.minusHessian.setFromTriplets(entries.begin(), entries.end());
  return out;
}

// One edge of the region where every grid is a distribution, as
// Σ coefficient · x[parameter] ≤ 0 in the bounded fit's parameters (r the
// log of |ρ|), for teams i and j, i = j included: a mean of teams (a prior)
// against any side is then inside as well, exp being convex.
//   below (ρ < 0): attack[i] − defence[j] + s · home + r ≤ 0, s 0 and 1:
//                  1 + λρ ≥ 0 and 1 + μρ ≥ 0 for every pairing both ways
//   above (ρ > 0): home + attack[i] − defence[i] + attack[j] − defence[j]
//                  + r ≤ 0 (i ≤ j): 1 − λμρ ≥ 0; and r ≤ 0 (i = j = −1): ρ ≤ 1
struct Edge {
  int i = -1, j = -1, s = 0;
  std::array<std::pair<int, double>, 6> terms{};
  int count = 0;
  void add(int parameter, double coefficient) { terms[count++] = {parameter, coefficient}; }
  bool sameAs(const Edge& o) const { return i == o.i && j == o.j && s == o.s; }
  double at(const Eigen::VectorXd& x) const {
    double sum = 0;
    for (int k = 0; k < count; ++k) sum += terms[k].second * x[terms[k].first];
    return sum;
  }
};

template <class F>
void ForEachEdge(const Layout& at, int side, F&& f) {
  for (int i = 0; i < at.teams; ++i) {
    for (int j = side < 0 ? 0 : i; j < at.teams; ++j) {
      for (int s = 0; s < (side < 0 ? 2 : 1); ++s) {
        Edge e{i, j, s};
        e.add(at.attack(i), 1);
        e.add(at.defence(side < 0 ? j : i), -1);
        if (side > 0) {
          e.add(at.attack(j), 1);
          e.add(at.defence(j), -1);
        }
        if (side > 0 || s == 1) e.add(at.home(), 1);
        e.add(at.rho(), 1);
        f(e);
      }
    }
  }
  if (side > 0) {
    Edge e;
    e.add(at.rho(), 1);
    f(e);
  }
}

struct Block {
  double length = std::numeric_limits<double>::infinity();
  Edge edge;
};

// How far x may go along `direction` before it meets an edge not in the
// working set, and that edge. An edge the direction runs along (as one made
// of the working set's edges does) never blocks.
Block RatioTest(const Reading& read, const Eigen::VectorXd& x, const Eigen::VectorXd& direction,
                const std::vector<Edge>& working) {
  Block block;
  if (read.side == 0) return block;
  const double along = 1e-10 * std::max(direction.cwiseAbs().maxCoeff(), 1e-300);
  ForEachEdge(read.at, read.side, [&](const Edge& e) {
    const double slope = e.at(direction);
    if (!(slope > along)) return;
    const double length = std::max(0.0, -e.at(x) / slope);
    if (length >= block.length) return;
    for (const Edge& w : working)
      if (w.sameAs(e)) return;
    block = {length, e};
  });
  return block;
}

struct ActiveStep {
  Eigen::VectorXd step, multipliers, projectedGradient;
};

// The Newton step that holds every edge of the working set where it is: the
// maximum of g·d − ½ d'Md on A d = 0, by the Schur complement A M⁻¹ A'. The
// edges' multipliers ν make g = A'ν + M d; at the optimum within the region
// every ν is 0 or more (the likelihood rises only out of the region).
ActiveStep StepOf(const Solver& solve, const Eigen::VectorXd& g, const Eigen::MatrixXd& normals) {
  const Eigen::VectorXd z = solve(g);
  if (normals.rows() == 0) return {z, Eigen::VectorXd(), g};
  Eigen::MatrixXd y(g.size(), normals.rows());
  for (Eigen::Index k = 0; k < normals.rows(); ++k) y.col(k) = solve(normals.row(k).transpose());
  const Eigen::MatrixXd schur = normals * y;
  const Eigen::VectorXd nu = schur.ldlt().solve(normals * z);
  return {z - y * nu, nu, g - normals.transpose() * nu};
}

// The same step from the whole system [M A'; A 0] [d; ν] = [g; 0], which
// asks M to be positive definite only along the edges, as it is at an
// optimum on them even where it is not whole (ρ's log bends the surface);
// nothing when the step would not rise, for the shifted M to take over.
std::optional<ActiveStep> KktStep(const SparseMatrix& minusHessian, const Eigen::VectorXd& g,
                                  const Eigen::MatrixXd& normals) {
  const Eigen::Index n = g.size(), m = normals.rows();
  std::vector<Eigen::Triplet<double>> entries;
  for (Eigen::Index k = 0; k < minusHessian.outerSize(); ++k)
    for (SparseMatrix::InnerIterator it(minusHessian, k); it; ++it) entries.emplace_back(it.row(), it.col(), it.value());
  for (Eigen::Index k = 0; k < m; ++k) {
    for (Eigen::Index i = 0; i < n; ++i) {
      if (normals(k, i) == 0) continue;
      entries.emplace_back(n + k, i, normals(k, i));
      entries.emplace_back(i, n + k, normals(k, i));
    }
  }
  SparseMatrix kkt(n + m, n + m);
  kkt.setFromTriplets(entries.begin(), entries.end());
  Eigen::SparseLU<SparseMatrix> lu(kkt);
  if (lu.info() != Eigen::Success) return std::nullopt;
  Eigen::VectorXd rhs = Eigen::VectorXd::Zero(n + m);
  rhs.head(n) = g;
  const Eigen::VectorXd solution = lu.solve(rhs);
  ActiveStep step{solution.head(n), solution.tail(m), Eigen::VectorXd()};
  if (!solution.allFinite() || !(g.dot(step.step) > 0)) return std::nullopt;
  step.projectedGradient = g - normals.transpose() * step.multipliers;
  return step;
}

Eigen::MatrixXd NormalsOf(const std::vector<Edge>& working, const std::vector<int>& freeIndex, int n) {
  Eigen::MatrixXd normals = Eigen::MatrixXd::Zero(static_cast<Eigen::Index>(working.size()), n);
  for (std::size_t k = 0; k < working.size(); ++k) {
    for (int t = 0; t < working[k].count; ++t) {
      const auto [parameter, coefficient] = working[k].terms[t];
      if (freeIndex[parameter] >= 0) normals(static_cast<Eigen::Index>(k), freeIndex[parameter]) += coefficient;
    }
  }
  return normals;
}

// One step of the active-set fit: the Newton step within the working set's
// edges, cut short where it meets another edge, which then joins the set.
// False when no step rises.
bool Advance(std::span<const ResultMatch> matches, const Reading& read, const std::vector<int>& free,
             const Eigen::VectorXd& d, double slope, std::vector<Edge>& working, Eigen::VectorXd& x,
             RatingsFit& fit) {
  Eigen::VectorXd direction = Eigen::VectorXd::Zero(x.size());
  for (std::size_t i = 0; i < free.size(); ++i) direction[free[i]] = d[static_cast<Eigen::Index>(i)];
  const Block block = RatioTest(read, x, direction, working);
  if (block.length <= 1e-12) {
    working.push_back(block.edge);
    return true;
  }
  const double first = std::min(1.0, block.length);
  const double taken = LineSearch(matches, read, free, d, slope, first, x, fit);
  if (taken == block.length) working.push_back(block.edge);
  return taken > 0;
}

// The edge of the working set whose multiplier is below 0 the most (the
// likelihood rises away from it), or −1 when none is.
int EdgeToLeave(const Eigen::VectorXd& multipliers, double tolerance) {
  int leave = -1;
  for (Eigen::Index k = 0; k < multipliers.size(); ++k) {
    if (multipliers[k] < -tolerance && (leave < 0 || multipliers[k] < multipliers[leave])) leave = static_cast<int>(k);
  }
  return leave;
}

// Newton's method on the sparse Hessian, as an active-set method over the
// region's edges when `side` is not 0 (ρ = side · e^r): the optimum within
// the region, an edge left when its multiplier says the likelihood rises
// inward.
void ActiveSetNewton(std::span<const ResultMatch> matches, const Layout& at, const std::vector<int>& free, int side,
                     double tolerance, const FitStop& stop, RatingsFit& fit) {
  const Reading read{at, side};
  const int n = static_cast<int>(free.size());
  std::vector<int> freeIndex(static_cast<std::size_t>(at.size()), -1);
  for (int i = 0; i < n; ++i) freeIndex[free[i]] = i;
  Eigen::VectorXd x = VectorOf(fit.strengths, at);
  if (side != 0) x[at.rho()] = std::log(std::abs(fit.strengths.rho));
  std::vector<Edge> working;
  for (;;) {
    StopWhenAsked(stop);
    const FreeDerivatives here = SparseDerivatives(matches, read, x, freeIndex, n);
    const Eigen::MatrixXd normals = NormalsOf(working, freeIndex, n);
    std::optional<ActiveStep> kkt;
    if (!working.empty()) kkt = KktStep(here.minusHessian, here.gradient, normals);
    const ActiveStep step = kkt ? *kkt : StepOf(SparseSolver(here.minusHessian), here.gradient, normals);
    fit.gradientNorm = step.projectedGradient.cwiseAbs().maxCoeff();
    if (fit.gradientNorm <= tolerance && step.step.cwiseAbs().maxCoeff() <= StepTolerance) {
      const int leave = EdgeToLeave(step.multipliers, tolerance);
      fit.converged = leave < 0;
      if (fit.converged || fit.iterations >= MaxIterations) break;
      working.erase(working.begin() + leave);
    } else if (fit.iterations >= MaxIterations ||
               !Advance(matches, read, free, step.step, here.gradient.dot(step.step), working, x, fit)) {
      break;
    }
    ++fit.iterations;
  }
  fit.rhoAtBound = side != 0 && !working.empty();
}

bool InsideRegion(const TeamStrengths& s) {
  const RhoRange range = RatingsRhoRange(s);
  return s.rho >= range.low && s.rho <= range.high;
}

// The optimum within the region when the plain one is outside it: started
// from the plain fit with ρ halfway from 0 to the edge it crossed, so every
// τ is above 0, and held on that side of 0.
void FitWithinRegion(std::span<const ResultMatch> matches, const Layout& at, const std::vector<int>& free,
                     double tolerance, const FitStop& stop, RatingsFit& fit) {
  const RhoRange range = RatingsRhoRange(fit.strengths);
  const int side = fit.strengths.rho < range.low ? -1 : 1;
  fit.strengths.rho = 0.5 * (side < 0 ? range.low : range.high);
  fit.logLikelihood = RatingsLogLikelihood(matches, fit.strengths);
  fit.converged = false;
  // Its own count of steps: the plain fit may have spent all of its own.
  const int plain = fit.iterations;
  fit.iterations = 0;
  ActiveSetNewton(matches, at, free, side, tolerance, stop, fit);
  fit.iterations += plain;
}

// The mean attack moved to 0, a strength too far out to be an optimum
// flagged, and a ρ on an edge put a few roundings inside it, where every
// cell of every grid is 0 or more to the last bit.
void Finish(std::span<const ResultMatch> matches, RatingsFit& fit) {
  CentreAttack(fit.strengths);
  for (std::size_t t = 0; t < fit.strengths.attack.size(); ++t) {
    if (std::abs(fit.strengths.attack[t]) > FiniteStrength || std::abs(fit.strengths.defence[t]) > FiniteStrength)
      fit.converged = false;
  }
  if (fit.rhoAtBound) {
    const RhoRange range = RatingsRhoRange(fit.strengths);
    fit.strengths.rho =
        std::clamp(fit.strengths.rho, range.low * (1 - 8 * DBL_EPSILON), range.high * (1 - 8 * DBL_EPSILON));
  }
  fit.logLikelihood = RatingsLogLikelihood(matches, fit.strengths);
}

}  // namespace

RhoRange RatingsRhoRange(const TeamStrengths& s) {
  double attack = -std::numeric_limits<double>::infinity(), defence = std::numeric_limits<double>::infinity();
  double balance = -std::numeric_limits<double>::infinity();
  for (std::size_t t = 0; t < s.attack.size(); ++t) {
    attack = std::max(attack, s.attack[t]);
    defence = std::min(defence, s.defence[t]);
    balance = std::max(balance, s.attack[t] - s.defence[t]);
  }
  return {-std::exp(-(std::max(s.homeAdvantage, 0.0) + attack - defence)),
          std::min(1.0, std::exp(-(s.homeAdvantage + 2 * balance)))};
}

GoalExpectations ExpectationsOf(const TeamStrengths& s, int home, int away) {
  return {std::exp(s.homeAdvantage + s.attack[home] - s.defence[away]), std::exp(s.attack[away] - s.defence[home])};
}

ScoreGrid FixtureGrid(const TeamStrengths& s, int home, int away) {
  const GoalExpectations e = ExpectationsOf(s, home, away);
  return DixonColesGrid(e.home, e.away, s.rho);
}

double RatingsLogLikelihood(std::span<const ResultMatch> matches, const TeamStrengths& s) {
  double sum = 0;
  for (const ResultMatch& m : matches) {
    if (m.weight == 0) continue;
    sum += m.weight * MatchLogLikelihood(m, s);
  }
  return sum;
}

std::vector<double> RatingsGradient(std::span<const ResultMatch> matches, const TeamStrengths& s) {
  const Layout at{static_cast<int>(s.attack.size())};
  const Eigen::VectorXd g = DerivativesOf(matches, s, at, false).gradient;
  return {g.data(), g.data() + g.size()};
}

RatingsFit FitRatings(std::span<const ResultMatch> matches, int teamCount, ScoreModel model,
                      const TeamStrengths* start, const FitStop& stop) {
  Check(matches, teamCount, model);
  const Layout at{teamCount};
  const std::vector<int> free = FreeParameters(at, model);
  double totalWeight = 0;
  for (const ResultMatch& m : matches) totalWeight += m.weight;
  // Gradients are sums of one term per match: zero to rounding is zero
  // relative to the weight they add up.
  const double tolerance = 1e-9 * std::max(totalWeight, 1.0);

  RatingsFit fit;
  fit.strengths = StartOf(matches, teamCount, model, start);
  fit.logLikelihood = RatingsLogLikelihood(matches, fit.strengths);
  if (teamCount <= DenseTeams) {
    DenseNewton(matches, at, free, tolerance, stop, fit);
  } else {
    ActiveSetNewton(matches, at, free, 0, tolerance, stop, fit);
  }
  if (model == ScoreModel::DixonColes && !InsideRegion(fit.strengths)) FitWithinRegion(matches, at, free, tolerance, stop, fit);
  Finish(matches, fit);
  return fit;
}
