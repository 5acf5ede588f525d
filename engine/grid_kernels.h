#pragma once

// The entry point of the level-sum kernel, scoring a fixed number of
// candidate cells (its lanes) per call. Inputs are
// in lane layout: value k of lane L at [k * Lanes + L] for the 16 home and
// the 16 away probabilities; sums receives [result][lane], results in the
// order home win, draw, away win.

constexpr int PortableLanes = 2;

void SumGridPortable(const double* home, const double* away, double* sums);
