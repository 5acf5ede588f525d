#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/conversion_report.h"
#include "engine/market/offer_pricing.h"
#include "frontend/common/option_table.h"

// One match's offers: a book's prices held against the run's score grid,
// each with its fair price, edge and Kelly stake.
//   --offer MARKET:SIDE[:LINE]:PRICE   repeatable; the price in --odds-format
//   --kelly-fraction F                 the share of the Kelly stake bet (default 1)
//   --bankroll B                       what the stakes are shares of (default 100)

// An offer as asked: what the engine prices, and its words for the outputs.
struct AskedOffer {
  Offer offer;
  std::string side;                 // "home", "2-1", "-1", "home:over": as the outputs name it
  std::optional<double> line;       // totals, handicaps and team totals
};

struct OfferOptions {
  std::vector<AskedOffer> offers;
  KellyStaking staking;
};

// One offer's text read by its market's shape, the price in `format`;
// throws OptionError naming `option` (as --offer or offer).
//   "match:home:2.10"               -> match, Home, 2.1
//   "team_totals:away:over:1.5:2.2" -> team totals, away team, Over 1.5, 2.2
//   "handicaps:home:-0.5/1:1.93"    -> handicaps, Home −0.75, 1.93
//   "totals:over:1.95"    -> "--offer: totals needs totals:SIDE:LINE:PRICE, not 'totals:over:1.95'"
//   "match:over:2"        -> "--offer: 'over' is not a side of match; its sides are home, draw, away"
//   "totals:over:2.3:1.9" -> "--offer: '2.3' is not a whole, half or quarter line such as 2.5, -0.75 or -0.5/1"
//   "match:home:1"        -> "--offer: '1' is not a price above 1"
AskedOffer OfferOfText(const std::string& text, OddsFormat format, const std::string& option);

// --kelly-fraction and --bankroll, read by one rule wherever they are taken
// (the offers of one match, a backtest's Kelly stakes); throws OptionError:
//   --bankroll 0                         -> "--bankroll must be a number above 0, not '0'"
//   --kelly-fraction 2                   -> "--kelly-fraction must be a number above 0 and at most 1, not '2'"
KellyStaking KellyStakingOf(const OptionTexts& texts);

// Refuses --kelly-fraction and --bankroll where nothing is staked: they
// need `wanted` (--offer for one match, --stake kelly for a backtest).
//   --kelly-fraction 0.5, wanted "--offer" -> "--kelly-fraction needs --offer"
void RefuseStakeSizesWithout(const OptionTexts& texts, const std::string& wanted);

// The offers asked for, or nothing without --offer; --kelly-fraction and
// --bankroll need it, and are read by KellyStakingOf.
//   --kelly-fraction 0.5 without --offer -> "--kelly-fraction needs --offer"
std::optional<OfferOptions> OfferOptionsOf(const OptionTexts& texts);

// One offer priced: the engine's figures and the stake they give.
struct PricedOffer {
  OfferPrice price;
  // kelly × --kelly-fraction × --bankroll, cut by StakesFromBankroll when
  // the offers' shares add up to more than 1: they are one match's bets,
  // staked together from one bankroll.
  double stake = 0;
};

// The offers of one run as asked: their prices when the run completed,
// nothing when it failed and left no grid.
struct MatchOffers {
  OfferOptions asked;
  std::optional<std::vector<PricedOffer>> prices;
};

MatchOffers OffersOfRun(const ConversionReport& report, const OfferOptions& asked);
