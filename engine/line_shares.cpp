#include "engine/line_shares.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/float_faults.h"
#include "engine/number_text.h"

namespace {

// A side's stake on one half of the line: the mass where the home (over)
// side wins, where the stake comes back, and where the away (under) side wins.
struct HalfLine {
  double win = 0, push = 0, lose = 0;
};

// The measure's masses against the point x where it settles: home or over
// wins above x. On the handicap the measure is the goal difference and a home
// handicap H settles at −H; on the total the measure is the goals and x the line.
HalfLine Settle(const MeasureMasses& masses, Market market, double x) {
  const bool handicap = market == Market::Handicap;
  const auto& mass = handicap ? masses.difference : masses.total;
  const int size = static_cast<int>(mass.size());
  // Index of the first measure above x, and of x itself when x is whole.
  const double at = x + (handicap ? GoalLimit : 0);
  const int above = std::clamp(static_cast<int>(std::floor(at)) + 1, 0, size);
  const bool whole = at == std::floor(at) && at >= 0 && at < size;
  const int below = whole ? above - 1 : above;
  HalfLine half;
  for (int i = 0; i < std::min(below, size); ++i) half.lose += mass[i];
  if (whole) half.push = mass[below];
  for (int i = above; i < size; ++i) half.win += mass[i];
  return half;
}

}  // namespace

SideShares SharesOnMasses(const MeasureMasses& masses, Market market, double line) {
  // A quarter line is two half stakes on the lines a quarter either side; a
  // whole or half line is the same line twice. The fair price P of the home
  // side returns, per unit of the grid's mass, P on each half it wins and the
  // half stake on each half that pushes: ½(W₁ + W₂)P + ½(P₁ + P₂) = mass.
  const bool quarter = std::fmod(std::abs(line) * 4, 2) == 1;
  const double sign = market == Market::Handicap ? -1 : 1;
  const HalfLine first = Settle(masses, market, sign * (quarter ? line - 0.25 : line));
  const HalfLine second = Settle(masses, market, sign * (quarter ? line + 0.25 : line));
  const Extended stake = static_cast<Extended>(first.win) + first.lose + second.win + second.lose;
  return {static_cast<double>(Quotient(static_cast<Extended>(first.win) + second.win, stake)),
          static_cast<double>(Quotient(static_cast<Extended>(first.lose) + second.lose, stake))};
}

SideShares LineShares(const ModelGrid& grid, Market market, double line) {
  return SharesOnMasses(MassesOf(grid), market, line);
}

std::optional<double> LineFromText(std::string_view text) {
  const std::string whole(text);
  const size_t slash = whole.find('/');
  double value = 0;
  try {
    if (slash == std::string::npos) {
      value = static_cast<double>(StrictFloat(whole));
    } else {
      // "-0.5/1": the sign in front belongs to both halves.
      const bool negative = !whole.empty() && whole[0] == '-';
      const Extended near = StrictFloat(whole.substr(negative ? 1 : 0, slash - (negative ? 1 : 0)));
      const Extended far = StrictFloat(whole.substr(slash + 1));
      if (near < 0 || far - near != 0.5L) return std::nullopt;
      value = static_cast<double>((near + far) / 2 * (negative ? -1 : 1));
    }
  } catch (const ConversionError&) {
    return std::nullopt;
  }
  if (!std::isfinite(value) || std::fmod(value * 4, 1) != 0) return std::nullopt;
  return value;
}
