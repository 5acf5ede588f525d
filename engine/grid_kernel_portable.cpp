/*
 * Runs the shared level-sum kernel on plain doubles, two one-lane blocks per call, so two
 * candidate cells advance side by side.
 */
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/grid_kernel_body.h"
#include "engine/grid_kernels.h"

namespace {

// One double per lane: runs on any processor with a correctly rounded fma.
struct ScalarLanes {
  using V = double;
  static constexpr int W = 1;
  static V Set(double x) { return x; }
  static V Load(const double* p) { return *p; }
  static void Store(double* p, V v) { *p = v; }
  static V Add(V a, V b) { return a + b; }
  static V Sub(V a, V b) { return a - b; }
  static V Mul(V a, V b) { return a * b; }
  // The single rounding matters: with c the rounded a * b this returns the product's rounding
  // error, where a separate multiply and subtract would give 0.
  static V MulSub(V a, V b, V c) { return std::fma(a, b, -c); }
  static V Exponent(V x) {
    uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    // For -6.5 this leaves 4; for 0 it leaves 0, so Settle's magic constant is then 0 too.
    bits &= 0x7ff0000000000000ULL;
    std::memcpy(&x, &bits, sizeof bits);
    return x;
  }
};

}  // namespace

void SumGridPortable(const double* home, const double* away, double* sums) {
  static_assert(GridBlock<ScalarLanes, PortableLanes>::Lanes == PortableLanes);
  SumGridBlock<ScalarLanes, PortableLanes>(home, away, sums);
}
