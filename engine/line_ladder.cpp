#include "engine/line_ladder.h"

#include <cmath>

#include "engine/number_text.h"

namespace {

// "-" before a label. Appended rather than written "-" + text: GCC 12 at -O3
// takes that for an overlapping copy and warns (-Wrestrict) on correct code.
std::string Minus(const std::string& text) {
  std::string marked = "-";
  marked += text;
  return marked;
}

// The five rung labels around base line text B, on the market's own scale
// turned by the sign m. The split next to the level handicap would read 0/0.5
// on both sides of it, so the home-giving side is marked "-0/0.5" and
// "-0.5/1" explicitly.
void LabelRungs(LineLadder& ladder, int baseLine, Market market) {
  const std::string& b = ladder.baseLine(baseLine, market);
  const Extended l = SafeFloat(b);
  const Extended m = MarketSign(market);
  const bool handicap = market == Market::Handicap;

  ladder.at(baseLine, 2, market) = FloatText((l + 0.5L) * m);

  std::string upperSplit;
  if (l < 0) {
    upperSplit = FloatText(std::fabs(l + 1)) + ".5/" + FloatText(std::fabs(l));
  } else {
    upperSplit = FloatText(std::fabs(l) * m) + "/" + b + ".5";
    if (l == 0 && handicap) upperSplit = Minus(FloatText(std::fabs(l)) + "/" + b + ".5");
  }
  ladder.at(baseLine, 3, market) = upperSplit;

  ladder.at(baseLine, 4, market) = FloatText(l * m);

  std::string lowerSplit;
  if (l > 0) {
    lowerSplit = FloatText((l - 1) * m) + ".5/" + b;
    if (l == 1 && handicap) lowerSplit = Minus(FloatText(l - 1) + ".5/" + b);
  } else {
    lowerSplit = FloatText(l * m) + "/" + FloatText(std::fabs(l)) + ".5";
  }
  ladder.at(baseLine, 5, market) = lowerSplit;

  ladder.at(baseLine, 6, market) = FloatText((l - 0.5L) * m);
}

}  // namespace

Extended MarketSign(Market market) { return WholePower(-1, static_cast<int>(market)); }

LineLadder BuildLineLadder(double homeExpectation, double awayExpectation) {
  // No tolerance: a difference that is whole in decimal may land a hair off
  // the whole number as a double, and the base lines follow the double.
  const double d = StoreDouble(static_cast<Extended>(homeExpectation) - awayExpectation);
  const double t = StoreDouble(static_cast<Extended>(homeExpectation) + awayExpectation);

  LineLadder ladder;
  ladder.at(1, 1, Market::Handicap) = FloatText(WholeTowardZero(d));
  ladder.at(2, 1, Market::Handicap) = FloatText(WholeBeyond(d));
  ladder.at(1, 1, Market::Total) = FloatText(WholeBeyond(t));
  ladder.at(2, 1, Market::Total) = FloatText(WholeTowardZero(t));
  for (Market market : Markets) {
    for (int baseLine = 1; baseLine <= BaseLineCount; ++baseLine) LabelRungs(ladder, baseLine, market);
  }
  return ladder;
}
