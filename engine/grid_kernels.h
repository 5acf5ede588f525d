#pragma once

// The entry points of the level-sum kernels, one per instruction set, each
// scoring a fixed number of candidate cells (its lanes) per call. Inputs are
// in lane layout: value k of lane L at [k * Lanes + L] for the 16 home and
// the 16 away probabilities; sums receives [result][lane], results in the
// order home win, draw, away win.

constexpr int PortableLanes = 2;
constexpr int Avx2Lanes = 8;
constexpr int Avx512Lanes = 32;

void SumGridPortable(const double* home, const double* away, double* sums);
void SumGridAvx2(const double* home, const double* away, double* sums);
void SumGridAvx512(const double* home, const double* away, double* sums);
