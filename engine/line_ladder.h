#pragma once

#include <array>
#include <string>
#include <string_view>

#include "engine/float_faults.h"
#include "engine/line_market.h"

// Candidate Asian lines around the fitted expectations. Each market has two
// whole base lines next to the expected goal difference (handicap) or total
// (total), and five rungs around each base line L: L + 0.5, the split of L
// and L + 0.5, L, the split of L − 0.5 and L, and L − 0.5. Handicap labels are
// written from the home side, so a line x on the goal difference reads −x.

constexpr int BaseLineCount = 2;
constexpr int RungCount = 5;

// The market's sign multiplier (−1)^index: −1 for the handicap, +1 for totals.
Extended MarketSign(Market market);

// 24 text cells indexed [base line 1..2][slot 1..6][market]: slot 1 holds the
// base line as FloatText of a whole number, slots 2..6 the labels of rungs 1..5.
struct LineLadder {
  std::array<std::string, BaseLineCount * 6 * 2> cells;

  std::string& at(int baseLine, int slot, Market market) {
    return cells[Index(baseLine, slot, market)];
  }
  const std::string& at(int baseLine, int slot, Market market) const {
    return cells[Index(baseLine, slot, market)];
  }
  const std::string& baseLine(int baseLine, Market market) const { return at(baseLine, 1, market); }
  const std::string& label(int baseLine, int rung, Market market) const {
    return at(baseLine, rung + 1, market);
  }

 private:
  static int Index(int baseLine, int slot, Market market) {
    return ((baseLine - 1) * 6 + (slot - 1)) * 2 + (static_cast<int>(market) - 1);
  }
};

// The two base lines and ten labels of each market; cannot fail.
//   1.62, 0.85 -> handicap 0 ("-0.5" "-0/0.5" "0" "0/0.5" "0.5") and 1,
//                 total 3 ("3.5" "3/3.5" "3" "2.5/3" "2.5") and 2
//   0.9, 1.45  -> handicap base lines "0" and "-1"
LineLadder BuildLineLadder(double homeExpectation, double awayExpectation);

// A rung label as a number on the label's own scale: the home team's view of
// the handicap (negative: home gives goals) or the goals of the total. A
// split label stands for the mean of its two lines and carries one sign for
// both. Meant for the labels above; any other text reads as SafeFloat does.
//   "-1" -> -1   "-0/0.5" -> -0.25   "0.5/1" -> 0.75   "2/2.5" -> 2.25
double LineValue(std::string_view label);
