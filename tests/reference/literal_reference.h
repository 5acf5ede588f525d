#pragma once

#include "engine/expectation_fit.h"
#include "engine/margin_removal.h"
#include "engine/poisson_model.h"

// The score-grid sums and the expectation fit written the plain way, as a
// yardstick for the engine's fast path: every score probability evaluated
// afresh in extended precision, every sum added in visiting order, the search
// with no shortcuts. Slow on purpose; used by tests and benchmarks only.

// MatchOutcomes with both Poisson probabilities of every score computed anew:
// 512 evaluations of PoissonProb per call.
Outcomes LiteralOutcomes(double x, double y);

// The same sums from the two 16-value columns of x and y, each computed once
// per distinct value: still plainly the extended-precision evaluation.
Outcomes ColumnOutcomes(double x, double y);

// Signature of the sums a reference fit scores its cells with.
using OutcomesOf = Outcomes (*)(double x, double y);

// The coarse-to-fine search: 11 × 11 cells of step 1 around (5, 5) at level
// 0, 19 × 19 after; a level that fails 0.3 × step >= best error and whose
// first best cell beats the centre is scored again around that cell (at most
// 50 times); otherwise the centre moves to the first best cell. Candidates
// and new centres below 0 count as 0. Returns the unrounded centre.
GoalExpectations ReferenceFitCentre(const ImpliedProbs& probs, int precision, OutcomesOf outcomes);
