#include "engine/market/market_line.h"

#include <array>
#include <cmath>
#include <string>

#include "engine/number_text.h"

namespace {

// How far the home (over) side is ahead of `line` at a score: above 0 it
// wins, at 0 it pushes, below 0 it loses. Lines are multiples of a quarter
// goal, so the sums are exact.
double Lead(Market market, double line, int homeGoals, int awayGoals) {
  if (market == Market::Handicap) return (homeGoals - awayGoals) + line;
  return (homeGoals + awayGoals) - line;
}

// The lines a stake is spread over: a quarter line (an odd number of
// quarters) is half on the line a quarter below and half a quarter above.
struct SplitLine {
  std::array<double, 2> parts{};
  int count = 1;
};

SplitLine SplitOf(double line) {
  const double quarters = line * 4;
  if (quarters == std::floor(quarters) && std::fmod(quarters, 2) != 0) return {{line - 0.25, line + 0.25}, 2};
  return {{line, 0}, 1};
}

}  // namespace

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

double SettleUnit(Market market, double line, Side side, double price, int homeGoals, int awayGoals) {
  const SplitLine split = SplitOf(line);
  const double stake = 1.0 / split.count;
  double profit = 0;
  for (int i = 0; i < split.count; ++i) {
    double lead = Lead(market, split.parts[i], homeGoals, awayGoals);
    if (side == Side::Away) lead = -lead;
    if (lead > 0) profit += stake * (price - 1);
    if (lead < 0) profit -= stake;
  }
  return profit;
}
