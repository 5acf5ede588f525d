#pragma once

#include <array>
#include <span>
#include <string_view>

#include "engine/market/markets.h"

// The names of the markets' sides, once for every writer: the JSON key (also
// the CSV column's middle part) and the Chinese the text output shows.

struct SideName {
  std::string_view key, chinese;
  SidePrice MarketPrices::*side;
};

struct OneWayMarket {
  MarketKind kind;
  std::string_view chinese;  // the heading
  std::array<SideName, 3> sides;
  int count;  // sides in use, 2 or 3

  std::span<const SideName> used() const { return {sides.data(), static_cast<std::size_t>(count)}; }
};

inline constexpr std::array<OneWayMarket, 5> OneWayMarkets = {{
    {MarketKind::Match,
     "胜平负",
     {{{"home", "主胜", &MarketPrices::home}, {"draw", "平局", &MarketPrices::draw}, {"away", "客胜", &MarketPrices::away}}},
     3},
    {MarketKind::DoubleChance,
     "双重机会",
     {{{"home_draw", "主胜或平局", &MarketPrices::homeDraw},
       {"home_away", "主胜或客胜", &MarketPrices::homeAway},
       {"draw_away", "平局或客胜", &MarketPrices::drawAway}}},
     3},
    {MarketKind::DrawNoBet,
     "平局退款",
     {{{"home", "主胜", &MarketPrices::drawNoBetHome}, {"away", "客胜", &MarketPrices::drawNoBetAway}, {}}},
     2},
    {MarketKind::BothScore,
     "双方进球",
     {{{"yes", "是", &MarketPrices::bothScoreYes}, {"no", "否", &MarketPrices::bothScoreNo}, {}}},
     2},
    {MarketKind::OddEven,
     "总进球单双",
     {{{"odd", "单", &MarketPrices::oddGoals}, {"even", "双", &MarketPrices::evenGoals}, {}}},
     2},
}};

// A two-way line market: its rows and how its sides are named.
struct LineMarket {
  std::string_view firstKey, secondKey;          // "over", "under" / "home", "away"
  std::string_view firstChinese, secondChinese;  // "大球", "小球" / "主队", "客队"
};
inline constexpr LineMarket TotalSides = {"over", "under", "大球", "小球"};
inline constexpr LineMarket HandicapSides = {"home", "away", "主队", "客队"};
