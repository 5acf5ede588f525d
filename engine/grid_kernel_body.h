#pragma once

// The kernel of the level sums, written over a small set of lane operations
// (T) so that the arithmetic reads the same whatever carries the lanes.

#include "engine/poisson_model.h"

namespace {

// Lanes in the layout the kernel reads: value k of lane L of vector j at
// [(k * Blocks + j) * W + L].
template <class T, int Blocks>
struct GridBlock {
  static constexpr int Lanes = Blocks * T::W;
};

// RN53(RN64(hi + lo)) where hi = RN53(v) and lo = v − hi exactly: rounding
// lo to a multiple of the extended ulp of hi (the magic constant 1.5 × 2^52
// ulps, which keeps ties to even) gives the 64-bit result as hi + lo64, and
// one double addition then rounds that exactly as the store to double does.
template <class T>
inline typename T::V Settle(typename T::V hi, typename T::V lo) {
  const typename T::V magic = T::Mul(T::Exponent(hi), T::Set(0x1.8p-11));
  return T::Add(hi, T::Sub(T::Add(lo, magic), magic));
}

// a × b in extended, stored as a double. Needs a product far from underflow,
// where the FMA error term is exact.
template <class T>
inline typename T::V ProductDR(typename T::V a, typename T::V b) {
  const typename T::V hi = T::Mul(a, b);
  return Settle<T>(hi, T::MulSub(a, b, hi));
}

// s + q in extended, stored as a double (TwoSum gives the exact error).
template <class T>
inline typename T::V SumDR(typename T::V s, typename T::V q) {
  const typename T::V hi = T::Add(s, q);
  const typename T::V back = T::Sub(hi, s);
  const typename T::V lo = T::Add(T::Sub(s, T::Sub(hi, back)), T::Sub(q, back));
  return Settle<T>(hi, lo);
}

// The cells of one result sum in the order they are added: away goals
// outer, home goals inner, keeping the cells where `Belongs` holds.
struct CellOrder {
  int count = 0;
  int home[GoalCount * GoalCount] = {}, away[GoalCount * GoalCount] = {};
};

template <class Belongs>
constexpr CellOrder OrderOf(Belongs belongs) {
  CellOrder order;
  for (int a = 0; a < GoalCount; ++a) {
    for (int h = 0; h < GoalCount; ++h) {
      if (belongs(h, a)) {
        order.home[order.count] = h;
        order.away[order.count] = a;
        ++order.count;
      }
    }
  }
  return order;
}

constexpr CellOrder HomeWinOrder = OrderOf([](int h, int a) { return h > a; });
constexpr CellOrder AwayWinOrder = OrderOf([](int h, int a) { return h < a; });
static_assert(HomeWinOrder.count == AwayWinOrder.count);

// One addition of cell (h, a) to a sum, for every vector of the block.
template <class T, int Blocks>
inline void AddCellToSums(const double* home, const double* away, int h, int a,
                          typename T::V (&sum)[Blocks]) {
  constexpr int W = T::W;
#pragma GCC unroll 8
  for (int j = 0; j < Blocks; ++j) {
    const typename T::V q =
        ProductDR<T>(T::Load(away + (a * Blocks + j) * W), T::Load(home + (h * Blocks + j) * W));
    sum[j] = SumDR<T>(sum[j], q);
  }
}

// Home win, draw and away win for Blocks × W candidate cells at once. Each
// sum adds its own cells in the grid's visiting order; the three sums are
// independent of each other, so they advance side by side, which keeps
// enough additions in flight to hide each one's latency.
// sums receives [result][lane] with result 0 home win, 1 draw, 2 away win.
template <class T, int Blocks>
void SumGridBlock(const double* home, const double* away, double* sums) {
  using V = typename T::V;
  constexpr int W = T::W;
  V homeWin[Blocks], draw[Blocks], awayWin[Blocks];
#pragma GCC unroll 8
  for (int j = 0; j < Blocks; ++j) homeWin[j] = draw[j] = awayWin[j] = T::Set(0);

  for (int t = 0; t < HomeWinOrder.count; ++t) {
    AddCellToSums<T, Blocks>(home, away, HomeWinOrder.home[t], HomeWinOrder.away[t], homeWin);
    AddCellToSums<T, Blocks>(home, away, AwayWinOrder.home[t], AwayWinOrder.away[t], awayWin);
    if (t < GoalCount) AddCellToSums<T, Blocks>(home, away, t, t, draw);
  }

  constexpr int Lanes = Blocks * W;
#pragma GCC unroll 8
  for (int j = 0; j < Blocks; ++j) {
    T::Store(sums + j * W, homeWin[j]);
    T::Store(sums + Lanes + j * W, draw[j]);
    T::Store(sums + 2 * Lanes + j * W, awayWin[j]);
  }
}

}  // namespace
