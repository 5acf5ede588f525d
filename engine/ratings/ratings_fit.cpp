#include "engine/ratings/ratings_fit.h"

#include <Eigen/Dense>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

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

// The gradient and Hessian of log L. Each match depends on the parameters
// only through η1, η2 and ρ, so its 3 × 3 block in those is spread onto the
// six parameters it touches by their coefficients (±1).
Derivatives DerivativesOf(std::span<const ResultMatch> matches, const TeamStrengths& s, const Layout& at,
                          bool withHessian) {
  Derivatives out{Eigen::VectorXd::Zero(at.size()), Eigen::MatrixXd()};
  if (withHessian) out.hessian = Eigen::MatrixXd::Zero(at.size(), at.size());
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
        out.gradient[index[k][p]] += m.weight * sign[k][p] * g[k];
        if (!withHessian) continue;
        for (int l = 0; l < 3; ++l) {
          for (int q = 0; q < 3 && index[l][q] >= 0; ++q)
            out.hessian(index[k][p], index[l][q]) += m.weight * sign[k][p] * sign[l][q] * h[k][l];
        }
      }
    }
  }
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

}  // namespace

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
  const int n = static_cast<int>(free.size());
  double totalWeight = 0;
  for (const ResultMatch& m : matches) totalWeight += m.weight;
  // Gradients are sums of one term per match: zero to rounding is zero
  // relative to the weight they add up.
  const double tolerance = 1e-9 * std::max(totalWeight, 1.0);

  RatingsFit fit;
  fit.strengths = StartOf(matches, teamCount, model, start);
  fit.logLikelihood = RatingsLogLikelihood(matches, fit.strengths);
  Eigen::VectorXd theta = VectorOf(fit.strengths, at);
  for (;;) {
    // Once a step: one step of the largest group is the longest a stop
    // waits.
    if (stop && stop()) throw FitCancelled();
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
    const double slope = g.dot(d);
    bool moved = false;
    for (double t = 1; t > 1e-12; t /= 2) {
      Eigen::VectorXd trial = theta;
      for (int i = 0; i < n; ++i) trial[free[i]] += t * d[i];
      const TeamStrengths s = StrengthsOf(trial, at);
      const double value = RatingsLogLikelihood(matches, s);
      if (!std::isfinite(value)) continue;
      // Armijo's rise, or, for the full step so close to the optimum that
      // the rise is lost in rounding, any value not measurably lower.
      const bool rises = value >= fit.logLikelihood + 1e-4 * t * slope;
      const bool roundingOnly = t == 1 && slope < 1e-12 * (1 + std::abs(fit.logLikelihood)) &&
                                value >= fit.logLikelihood - 1e-12 * (1 + std::abs(fit.logLikelihood));
      if (rises || roundingOnly) {
        theta = trial;
        fit.strengths = s;
        fit.logLikelihood = value;
        moved = true;
        break;
      }
    }
    ++fit.iterations;
    if (!moved) break;
  }
  CentreAttack(fit.strengths);
  for (int t = 0; t < teamCount; ++t) {
    if (std::abs(fit.strengths.attack[t]) > FiniteStrength || std::abs(fit.strengths.defence[t]) > FiniteStrength)
      fit.converged = false;
  }
  fit.logLikelihood = RatingsLogLikelihood(matches, fit.strengths);
  return fit;
}
