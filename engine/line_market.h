#pragma once

#include <array>

// The two markets a line belongs to, and the measure each settles on: the
// Asian handicap on the goal difference h − a, the total on the goals h + a.
// The values count from 1 because the ladder and price tables index by them
// and the handicap's sign is (−1) to the power of its value.
enum class Market { Handicap = 1, Total = 2 };
constexpr std::array<Market, 2> Markets = {Market::Handicap, Market::Total};
