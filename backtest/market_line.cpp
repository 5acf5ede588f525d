#include "backtest/market_line.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {

// How far the first side (home, over) is ahead of `line` at a score: above 0
// it wins, at 0 it pushes, below 0 it loses. Lines are multiples of a quarter
// goal, so the sums are exact.
double Lead(LineMarket market, double line, int homeGoals, int awayGoals) {
  if (market == LineMarket::Handicap) return (homeGoals - awayGoals) + line;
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

bool IsWhole(double line) { return line == std::floor(line); }

}  // namespace

double SettleUnit(LineMarket market, double line, Side side, double price, int homeGoals, int awayGoals) {
  const SplitLine split = SplitOf(line);
  const double stake = 1.0 / split.count;
  double profit = 0;
  for (int i = 0; i < split.count; ++i) {
    double lead = Lead(market, split.parts[i], homeGoals, awayGoals);
    if (side == Side::Second) lead = -lead;
    if (lead > 0) profit += stake * (price - 1);
    if (lead < 0) profit -= stake;
  }
  return profit;
}

FairPrices FairPricesAt(const ScoreGrid& grid, LineMarket market, double line) {
  const SplitLine split = SplitOf(line);
  double mass = 0, win = 0, push = 0, lose = 0;
  bool canPush = false;
  for (int i = 0; i < split.count; ++i) canPush = canPush || IsWhole(split.parts[i]);
  for (int h = 0; h < GridGoals; ++h) {
    for (int a = 0; a < GridGoals; ++a) {
      const double q = grid[h][a];
      mass += q;
      for (int i = 0; i < split.count; ++i) {
        const double lead = Lead(market, split.parts[i], h, a);
        (lead > 0 ? win : lead == 0 ? push : lose) += q / split.count;
      }
    }
  }
  const double numerator = canPush ? mass - push : 1;
  constexpr double Never = std::numeric_limits<double>::infinity();
  return {win > 0 ? numerator / win : Never, lose > 0 ? numerator / lose : Never};
}

bool LineOfLabel(std::string_view label, double& line) {
  const bool negative = label.starts_with('-');
  if (negative) label.remove_prefix(1);
  const auto slash = label.find('/');
  const std::string_view parts[] = {label.substr(0, slash),
                                    slash == std::string_view::npos ? std::string_view() : label.substr(slash + 1)};
  const int count = slash == std::string_view::npos ? 1 : 2;
  double sum = 0;
  for (int i = 0; i < count; ++i) {
    double value = 0;
    const char* end = parts[i].data() + parts[i].size();
    const auto [stop, error] = std::from_chars(parts[i].data(), end, value);
    if (parts[i].empty() || error != std::errc() || stop != end || value < 0) return false;
    sum += value;
  }
  line = (negative ? -sum : sum) / count;
  return true;
}
