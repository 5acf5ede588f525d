#pragma once

#include "engine/grid_sums.h"
#include "engine/margin_removal.h"
#include "engine/poisson_model.h"

// Finds the home and away goal expectations whose score grid reproduces the
// implied probabilities, by a coarse-to-fine grid search: every pair of
// candidates on a square grid around the centre is scored, the centre moves
// to the best pair, and the step shrinks tenfold per level, from 1 goal at
// level 0 to 10^-precision at the last.
//
// A level passes when its best error is at most 0.3 × step. A level that
// fails while its best cell still beats the centre is scored again around
// that cell (at most MaxRepeats times): a finer step cannot reach an answer
// the coarser one has not yet found, and giving up there leaves fits that
// miss the odds by tens of per cent.

struct GoalExpectations {
  double home = 5.0, away = 5.0;
};

constexpr int MaxRepeats = 50;

// What the fit decided after scoring one grid.
enum class LevelOutcome {
  Passed,    // best error within 0.3 × step: centre moves to the best cell
  Accepted,  // failed the test, but the centre is as good as it gets here
  Repeated,  // failed the test; the grid is scored again around the best cell
};

struct FitLevel {
  int level = 0;
  int repeat = 0;  // 0 for the first scoring of a level
  int gridSize = 0;
  double step = 0;
  double bestError = 0;
  LevelOutcome outcome = LevelOutcome::Passed;
  double centreHome = 0, centreAway = 0;  // the centre after this decision
};

// Sees each scored grid; the fit runs without one at no cost.
class FitObserver {
 public:
  virtual ~FitObserver() = default;
  virtual void OnLevel(const FitLevel& level) = 0;
};

// The cell error: (|home − p.home| + |draw − p.draw|) + |away − p.away| in
// extended, stored as a double (Overflow beyond the double range).
double CellError(const Outcomes& outcomes, const ImpliedProbs& probs);

// The fitted centre before rounding; levels 0..precision, none when below 0.
// Throws Overflow at once for a precision of 4933 or more, whose last step
// 10^-precision lies beyond the extended range.
// `kernel` picks the implementation of the grid sums; all give the same bits.
// Exact scores every cell of every level by the extended evaluation; the
// others first screen the level and score exactly only the cells that could
// hold its smallest error. Without an observer, a level the screen leaves
// one cell of, clearly passed or clearly failed, is not scored at all: the
// observer alone sees the smallest error, which then has to be exact.
GoalExpectations FitCentre(const ImpliedProbs& probs, int precision,
                           FitObserver* observer = nullptr, GridKernel kernel = GridKernel::Auto);

// FitCentre with both values rounded by RoundDigits(2, ·).
//   1.22 / 5.35 / 12.29 at precision 3 -> 2.14, 0.51
GoalExpectations ExpectationFit(const ImpliedProbs& probs, int precision,
                                FitObserver* observer = nullptr,
                                GridKernel kernel = GridKernel::Auto);
