#pragma once

#include <exception>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/expectation_fit.h"
#include "engine/market/model_grid.h"

// Team strengths fitted from past results. A match of home team H and away
// team A is scored on the Dixon–Coles grid with
//   λ = exp(homeAdvantage + attack[H] − defence[A])   (home goals)
//   μ = exp(attack[A] − defence[H])                     (away goals)
// and correction ρ (0 for ScoreModel::Poisson). A higher defence concedes
// fewer goals. Shifting every attack and every defence by one constant
// changes no λ or μ, so the fit pins the mean attack at 0.
//
// The fit maximises Σ w · log P(x, y) over the matches by Newton's method on
// the analytic gradient and Hessian (2·teams + 2 parameters, less the one
// the mean attack fixes). It stops when the gradient is zero to rounding,
// not after a count of steps.
//
// ρ is held where every grid the fit can price is a distribution: for every
// two teams of the group both ways, a team against itself included (so that
// a mean of teams, as a group's prior is, is inside too),
//   1 − λμρ ≥ 0,  1 + λρ ≥ 0,  1 + μρ ≥ 0,  1 − ρ ≥ 0,
// the range RatingsRhoRange gives. Where the plain maximum is inside that
// region, it is the fit, found as it always was. Where it is not, the fit is
// the maximum within the region, on its edge (rhoAtBound), found by an
// active-set Newton method in log |ρ|, in which every edge is linear.

// One past result. Teams are indexes 0..teamCount−1; the weight is the
// match's share in the likelihood (1 for every match gives the plain fit).
struct ResultMatch {
  int home = 0, away = 0;
  int homeGoals = 0, awayGoals = 0;
  double weight = 1;
};

struct TeamStrengths {
  std::vector<double> attack, defence;  // one per team
  double homeAdvantage = 0;
  double rho = 0;  // 0 for the Poisson model
};

struct RatingsFit {
  TeamStrengths strengths;
  // Σ w · log P(x, y) at the fit, with the full probabilities: the Poisson
  // factorials and the τ correction included.
  double logLikelihood = 0;
  // The gradient reached zero to rounding, within the region: along the
  // edges ρ ended on, and with the likelihood rising only out of it.
  bool converged = false;
  bool rhoAtBound = false;  // ρ ended on an edge of its region (RatingsRhoRange)
  int iterations = 0;       // Newton steps taken
  double gradientNorm = 0;  // largest |∂ log L / ∂θ| at the fit
};

// The most teams one fit takes. The Hessian is sparse (a team's strengths
// meet only its opponents') and solved so above 150 teams, but keeping ρ in
// its region checks every pairing of teams, teams² of them per step. A
// league has 20 teams; a group of tens of thousands (a file of one-off
// matches chained together) is no league.
constexpr int MaxRatingsTeams = 1000;

// Why a set of matches cannot be fitted.
enum class RatingsRefusal {
  TooFewTeams,    // fewer than two teams
  TooManyTeams,   // more than MaxRatingsTeams, whose pairings are too many to check each step
  TooFewMatches,  // fewer matches of positive weight than free parameters
  BadMatch,       // a team index out of range, a team playing itself, goals below 0, a weight not finite or below 0
};

class RatingsFitError : public std::runtime_error {
 public:
  RatingsFitError(RatingsRefusal refusal, const std::string& message)
      : std::runtime_error(message), m_refusal(refusal) {}
  RatingsRefusal refusal() const noexcept { return m_refusal; }

 private:
  RatingsRefusal m_refusal;
};

// Asked before each Newton step whether to give the fit up: how a caller
// stops a long fit (on Ctrl+C, say) while the engine knows nothing of
// signals. It may be asked from several threads at once. Empty: never.
using FitStop = std::function<bool()>;

// A fit given up because its FitStop said so. No std::runtime_error: it is
// no fault of the data, and the catches that turn those into messages must
// let it pass to whoever asked for the stop.
class FitCancelled : public std::exception {
 public:
  const char* what() const noexcept override { return "the fit was stopped before its end"; }
};

// The maximum weighted likelihood strengths of `matches` among `teamCount`
// teams, the mean attack 0. `start`, when given (a previous fit of the same
// teams), is where Newton's method begins; any shift of it is fine, and one
// of the wrong size or with a value that is not finite is not used. Throws
// RatingsFitError for matches that cannot be fitted:
//   1 team                              -> TooFewTeams   "a group of 1 team cannot be fitted: it needs two teams or more"
//   1001 teams                          -> TooManyTeams  "a group of 1001 teams is more than the 1000 one fit takes"
//   2 teams, 3 matches, Dixon–Coles     -> TooFewMatches "3 matches cannot fit 2 teams: it takes at least 5"
//   {home 0, away 0, ...}               -> BadMatch      "match 1: team 0 plays itself"
// A team that never scores (or never concedes) has no finite optimum: the
// fit then stops with converged false, its attack (or defence) far out.
// Throws FitCancelled once `stop` says so.
RatingsFit FitRatings(std::span<const ResultMatch> matches, int teamCount, ScoreModel model,
                      const TeamStrengths* start = nullptr, const FitStop& stop = {});

// The ρ within which the grid of any two sides of `strengths`, both ways, a
// team against itself and any mean of teams included, is a distribution:
//   low  = −1 / max(λ, μ) = −exp(−(max(home, 0) + max attack − min defence))
//   high = min(1, 1 / max λμ) = min(1, exp(−(home + 2 · max(attack − defence))))
//   attack {0, 0}, defence {0, 0}, home 0 -> [−1, 1]
RhoRange RatingsRhoRange(const TeamStrengths& strengths);

// The goal expectations (λ home, μ away) of home team `home` against away
// team `away`.
//   attack {0.2, −0.2}, defence {0.1, −0.1}, homeAdvantage 0.3, (0, 1)
//     -> λ = exp(0.3 + 0.2 + 0.1) = e^0.6, μ = exp(−0.2 − 0.1) = e^-0.3
GoalExpectations ExpectationsOf(const TeamStrengths& strengths, int home, int away);

// The score grid of a fixture: DixonColesGrid(λ, μ, ρ), so every market
// prices as it does for the market model.
ScoreGrid FixtureGrid(const TeamStrengths& strengths, int home, int away);

// Σ w · log P(x, y) of `matches` under `strengths` (full probabilities);
// −inf when some τ ≤ 0.
double RatingsLogLikelihood(std::span<const ResultMatch> matches, const TeamStrengths& strengths);

// ∂ log L / ∂θ for θ = (attack[0..n−1], defence[0..n−1], homeAdvantage, ρ),
// with no constraint applied: at the fit every entry is 0 to rounding.
std::vector<double> RatingsGradient(std::span<const ResultMatch> matches, const TeamStrengths& strengths);
