/*
 * Runs the shared level-sum kernel on 256-bit registers, two vectors of four doubles at a time, so
 * one call scores eight candidate cells.
 */
#include <immintrin.h>

#include "engine/grid_kernel_body.h"
#include "engine/grid_kernels.h"

namespace {

struct Avx2Lanes4 {
  using V = __m256d;
  static constexpr int W = 4;
  static V Set(double x) { return _mm256_set1_pd(x); }
  static V Load(const double* p) { return _mm256_loadu_pd(p); }
  static void Store(double* p, V v) { _mm256_storeu_pd(p, v); }
  static V Add(V a, V b) { return _mm256_add_pd(a, b); }
  static V Sub(V a, V b) { return _mm256_sub_pd(a, b); }
  static V Mul(V a, V b) { return _mm256_mul_pd(a, b); }
  static V MulSub(V a, V b, V c) { return _mm256_fmsub_pd(a, b, c); }
  static V Exponent(V x) {
    // Clearing the sign and fraction bits leaves a power of two, 6.5 giving 4, from which Settle
    // scales its magic constant to hi.
    return _mm256_and_pd(x, _mm256_castsi256_pd(_mm256_set1_epi64x(0x7ff0000000000000LL)));
  }
};

}  // namespace

void SumGridAvx2(const double* home, const double* away, double* sums) {
  static_assert(GridBlock<Avx2Lanes4, 2>::Lanes == Avx2Lanes);
  SumGridBlock<Avx2Lanes4, 2>(home, away, sums);
}
