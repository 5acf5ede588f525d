#include "engine/market/offer_pricing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "engine/conversion_error.h"

namespace {

// Five scores and a mass of 0.9, so every figure shows whether the grid's
// probabilities were divided by its mass: home wins 0.4 (1-0 0.3, 2-0 0.1),
// draws 0.4 (0-0 0.2, 1-1 0.2), away wins 0.1 (0-2).
ScoreGrid SmallGrid() {
  ScoreGrid grid;
  grid.at(1, 0) = 0.3;
  grid.at(2, 0) = 0.1;
  grid.at(0, 0) = 0.2;
  grid.at(1, 1) = 0.2;
  grid.at(0, 2) = 0.1;
  return grid;
}

Offer Bet(MarketKind market, OfferSide side, double line, double price) {
  Offer offer;
  offer.market = market;
  offer.side = side;
  offer.line = line;
  offer.price = price;
  return offer;
}

TEST(OfferReturn, SettlesEachMarketOnTheScore) {
  Offer awayOver = Bet(MarketKind::TeamTotals, OfferSide::Over, 1.5, 2.2);
  awayOver.team = Side::Away;
  Offer score = Bet(MarketKind::CorrectScore, OfferSide::Score, 0, 9.5);
  score.home = 2;
  score.away = 1;
  Offer margin = Bet(MarketKind::WinningMargin, OfferSide::Margin, 0, 5);
  margin.home = -1;
  const struct {
    const char* name;
    Offer offer;
    int home, away;
    double profit;
  } rows[] = {
      {"match home wins", Bet(MarketKind::Match, OfferSide::Home, 0, 2.1), 2, 1, 1.1},
      {"match draw loses on 2-1", Bet(MarketKind::Match, OfferSide::Draw, 0, 3.4), 2, 1, -1},
      {"draw no bet pushes a draw", Bet(MarketKind::DrawNoBet, OfferSide::Home, 0, 1.5), 1, 1, 0},
      {"draw no bet away loses", Bet(MarketKind::DrawNoBet, OfferSide::Away, 0, 2.5), 1, 0, -1},
      {"double chance home or away", Bet(MarketKind::DoubleChance, OfferSide::HomeAway, 0, 1.3), 0, 1, 0.3},
      {"both score no on 0-3", Bet(MarketKind::BothScore, OfferSide::No, 0, 1.8), 0, 3, 0.8},
      {"odd on 2-1", Bet(MarketKind::OddEven, OfferSide::Odd, 0, 1.9), 2, 1, 0.9},
      {"even on 2-1", Bet(MarketKind::OddEven, OfferSide::Even, 0, 1.9), 2, 1, -1},
      {"correct score 2-1", score, 2, 1, 8.5},
      {"correct score 2-1 on 1-2", score, 1, 2, -1},
      {"margin -1 on 1-2", margin, 1, 2, 4},
      {"handicap -0.25 at a draw: half lost", Bet(MarketKind::Handicaps, OfferSide::Home, -0.25, 1.9), 1, 1, -0.5},
      {"total 2.25 under on two goals: half won", Bet(MarketKind::Totals, OfferSide::Under, 2.25, 2), 1, 1, 0.5},
      {"away team over 1.5 on 0-2", awayOver, 0, 2, 1.2},
      {"away team over 1.5 on 3-1: the home goals do not count", awayOver, 3, 1, -1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_NEAR(OfferReturn(row.offer, row.home, row.away), row.profit, 1e-15);
  }
}

// Each figure worked by hand on SmallGrid. The fair price is 1 + (what is
// lost) / (what is won); the edge (Σ p·return) / 0.9; the Kelly stake the
// closed form (q·d − 1)/(d − 1) where the side only wins or loses, with q of
// the mass that does not push.
TEST(PriceOffer, HoldsEveryMarketToHandWorkedFigures) {
  Offer score = Bet(MarketKind::CorrectScore, OfferSide::Score, 0, 4);
  score.home = 1;
  Offer awayOver = Bet(MarketKind::TeamTotals, OfferSide::Over, 0.5, 4);
  awayOver.team = Side::Away;
  Offer nowhere = Bet(MarketKind::CorrectScore, OfferSide::Score, 0, 10);
  nowhere.home = nowhere.away = 5;
  const struct {
    const char* name;
    Offer offer;
    std::optional<double> fair;
    double edge, kelly;
  } rows[] = {
      {"home at 2.5: p 0.4", Bet(MarketKind::Match, OfferSide::Home, 0, 2.5), 2.25, 0.1 / 0.9, 2.0 / 27},
      {"draw no bet home: draws push", Bet(MarketKind::DrawNoBet, OfferSide::Home, 0, 1.8), 1.25, 0.22 / 0.9,
       (0.8 * 1.8 - 1) / 0.8},
      // Slope 0.4/(1 + f) − 0.2/(1 − f/2) − 0.1/(1 − f) = 0: 9f² − 13f + 2 = 0.
      {"handicap -0.25: a draw loses half", Bet(MarketKind::Handicaps, OfferSide::Home, -0.25, 2), 1.75, 0.1 / 0.9,
       (13 - std::sqrt(97.0)) / 18},
      {"over 1.5 at 2: no edge", Bet(MarketKind::Totals, OfferSide::Over, 1.5, 2), 2.25, -0.1 / 0.9, 0},
      // Two goals win half (1.5) and push half (2): 0.4 wins 1.75, 0.5 loses.
      {"over 1.75 at 4.5: half wins", Bet(MarketKind::Totals, OfferSide::Over, 1.75, 4.5), 3.5, 0.2 / 0.9,
       0.2 / (0.9 * 1.75)},
      {"away team over 0.5 at 4: p 0.3", awayOver, 3, 1.0 / 3, 1.0 / 9},
      {"correct score 1-0 at 4: p 0.3", score, 3, 1.0 / 3, 1.0 / 9},
      {"draw or away at 2: p 0.5", Bet(MarketKind::DoubleChance, OfferSide::DrawAway, 0, 2), 1.8, 0.1 / 0.9, 1.0 / 9},
      {"both score at 4: p 0.2", Bet(MarketKind::BothScore, OfferSide::Yes, 0, 4), 4.5, -0.1 / 0.9, 0},
      {"odd total at 2: p 0.3", Bet(MarketKind::OddEven, OfferSide::Odd, 0, 2), 3, -0.3 / 0.9, 0},
      {"a score the grid never gives", nowhere, std::nullopt, -1, 0},
  };
  const ScoreGrid grid = SmallGrid();
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const OfferPrice price = PriceOffer(grid, row.offer);
    ASSERT_EQ(price.fairPrice.has_value(), row.fair.has_value());
    if (row.fair) {
      EXPECT_NEAR(*price.fairPrice, *row.fair, 1e-12);
    }
    EXPECT_NEAR(price.edge, row.edge, 1e-12);
    EXPECT_NEAR(price.kelly, row.kelly, 1e-12);
  }
}

// At its own fair price an offer has no edge and no stake, in every market
// and on a real grid.
TEST(PriceOffer, FairPriceHasNoEdge) {
  const ScoreGrid grid = DixonColesGrid(1.62, 0.85, -0.09);
  const Offer offers[] = {Bet(MarketKind::Match, OfferSide::Away, 0, 2), Bet(MarketKind::Handicaps, OfferSide::Home, -0.75, 2),
                          Bet(MarketKind::Totals, OfferSide::Under, 2.25, 2), Bet(MarketKind::DrawNoBet, OfferSide::Away, 0, 2)};
  for (Offer offer : offers) {
    SCOPED_TRACE(static_cast<int>(offer.market));
    offer.price = *PriceOffer(grid, offer).fairPrice;
    const OfferPrice price = PriceOffer(grid, offer);
    EXPECT_NEAR(price.edge, 0, 1e-14);
    EXPECT_LT(price.kelly, 1e-12);
  }
}

TEST(PriceOffer, RefusesAnEmptyGrid) {
  EXPECT_THROW(PriceOffer(ScoreGrid{}, Bet(MarketKind::Match, OfferSide::Home, 0, 2)), ConversionError);
}

}  // namespace
