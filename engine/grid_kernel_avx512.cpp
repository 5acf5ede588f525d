/*
 * Runs the shared level-sum kernel on four 512-bit vectors of eight doubles, so one call scores 32
 * candidate cells.
 */
#include <immintrin.h>

#include "engine/grid_kernel_body.h"
#include "engine/grid_kernels.h"

namespace {

struct Avx512Lanes8 {
  using V = __m512d;
  static constexpr int W = 8;
  static V Set(double x) { return _mm512_set1_pd(x); }
  static V Load(const double* p) { return _mm512_loadu_pd(p); }
  static void Store(double* p, V v) { _mm512_storeu_pd(p, v); }
  static V Add(V a, V b) { return _mm512_add_pd(a, b); }
  static V Sub(V a, V b) { return _mm512_sub_pd(a, b); }
  static V Mul(V a, V b) { return _mm512_mul_pd(a, b); }
  static V MulSub(V a, V b, V c) { return _mm512_fmsub_pd(a, b, c); }
  static V Exponent(V x) {
    // The AND is done on integers because _mm512_and_pd would need AVX-512DQ, while this form
    // needs only AVX-512F.
    return _mm512_castsi512_pd(
        _mm512_and_si512(_mm512_castpd_si512(x), _mm512_set1_epi64(0x7ff0000000000000LL)));
  }
};

}  // namespace

void SumGridAvx512(const double* home, const double* away, double* sums) {
  static_assert(GridBlock<Avx512Lanes8, 4>::Lanes == Avx512Lanes);
  // home and away must each hold 16 × 32 doubles, and sums 3 × 32.
  SumGridBlock<Avx512Lanes8, 4>(home, away, sums);
}
