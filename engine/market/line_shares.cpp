#include "engine/market/line_shares.h"

#include <algorithm>
#include <cmath>

#include "engine/float_faults.h"
#include "engine/number_text.h"

namespace {

// A quarter line is two half stakes on the lines a quarter either side; a
// whole or half line is the same line twice, which gives the same quotient as
// the line once. The fair price P of the home side returns, per unit of the
// grid's mass, P on each half it wins and the half stake on each half that
// pushes: ½(W₁ + W₂)P + ½(P₁ + P₂) = mass. On the handicap a home handicap H
// settles at the difference −H.
// Whether a line is a quarter line: its count of quarters an odd whole
// number. The same answer as fmod(|line| × 4, 2) == 1, without the call into
// the maths library that the fit made at every evaluation: beyond 2^53
// every double is even, and infinities and NaNs are no quarter lines.
bool IsQuarterLine(double line) {
  const double quarters = std::abs(line) * 4;
  if (!(quarters < 0x1p53)) return false;
  const auto whole = static_cast<long long>(quarters);
  return static_cast<double>(whole) == quarters && whole % 2 == 1;
}

template <class Grid>
SideShares SharesOfHalves(const Grid& grid, Market market, double line) {
  const bool quarter = IsQuarterLine(line);
  const double sign = market == Market::Handicap ? -1 : 1;
  const MeasureSplit first = SplitOf(grid, market, sign * (quarter ? line - 0.25 : line));
  const MeasureSplit second = quarter ? SplitOf(grid, market, sign * (line + 0.25)) : first;
  const Extended stake = static_cast<Extended>(first.above) + first.below + second.above + second.below;
  return {static_cast<double>(Quotient(static_cast<Extended>(first.above) + second.above, stake)),
          static_cast<double>(Quotient(static_cast<Extended>(first.below) + second.below, stake))};
}

}  // namespace

SideShares SharesOnMasses(const MeasureMasses& masses, Market market, double line) {
  return SharesOfHalves(masses, market, line);
}

SideShares SharesOnColumns(const ColumnGrid& grid, Market market, double line) {
  return SharesOfHalves(grid, market, line);
}

SideShares LineShares(const ScoreGrid& grid, Market market, double line) {
  return SharesOnMasses(MassesOf(grid), market, line);
}
