/*
 * Writes the priced offers of one match as a JSON array or as a Chinese text table. Both writers
 * walk the asked offers and the prices by one shared index, so the two lists must keep the same
 * order and prices must be at least as long. JSON gives side and line as they were asked, while
 * the table builds a Chinese name and converts prices to the chosen odds format.
 */
#include "frontend/match/offer_output.h"

#include <fmt/format.h>
#include <fmt/ostream.h>

#include "frontend/match/market_sides.h"
#include "frontend/match/market_text.h"
#include "frontend/common/printable.h"

namespace {

void WriteOffer(ValueWriter& out, const AskedOffer& asked, const PricedOffer& priced) {
  const auto object = out.object();
  out.field("market", MarketKindName(asked.offer.market));
  out.field("side", asked.side);
  out.field("line", asked.line);
  out.field("price", asked.offer.price);
  out.field("fair_price", priced.price.fairPrice);
  out.field("edge", priced.price.edge);
  out.field("kelly", priced.price.kelly);
  out.field("stake", priced.stake);
}

// Home and Over take the first name, any other side the second. Only Handicaps uses the handicap
// pair, so team goals share the names of Totals.
std::string_view LineSideName(const Offer& offer) {
  const bool first = offer.side == OfferSide::Home || offer.side == OfferSide::Over;
  const LineMarket& sides = offer.market == MarketKind::Handicaps ? HandicapSides : TotalSides;
  return first ? sides.firstChinese : sides.secondChinese;
}

// The offer as the market blocks name it: the block's heading, the side,
// the line's label.
std::string OfferName(const AskedOffer& asked) {
  const Offer& offer = asked.offer;
  // One-way markets take their names from the table; when no side key matches, control goes on to
  // the switch.
  for (const OneWayMarket& market : OneWayMarkets) {
    if (market.kind != offer.market) continue;
    for (const SideName& side : market.used()) {
      if (side.key == asked.side) return fmt::format("{} {}", market.chinese, side.chinese);
    }
  }
  switch (offer.market) {
    case MarketKind::CorrectScore: return fmt::format("波胆 {}", asked.side);
    case MarketKind::WinningMargin: return fmt::format("净胜球 {}", MarginName(offer.home));
    case MarketKind::Totals: return fmt::format("大小球 {} {}", LineSideName(offer), LineLabel(offer.line));
    case MarketKind::Handicaps: return fmt::format("让球 {} {}", LineSideName(offer), LineLabel(offer.line));
    // Kinds not named above are written as one team's goals.
    default:
      return fmt::format("{} {} {}", offer.team == Side::Home ? "主队进球" : "客队进球", LineSideName(offer),
                         LineLabel(offer.line));
  }
}

// Rounding to six digits comes before the conversion: 1.9523809 becomes 1.95238, which in Hong
// Kong format reads 0.95238.
std::string Shown(const std::optional<double>& price, OddsFormat prices) {
  return price ? ShownPriceText(fmt::format("{:.6g}", *price), prices) : "-";
}

}  // namespace

void WriteOffers(ValueWriter& out, const MatchOffers& offers) {
  if (!offers.prices) return out.null();
  const auto array = out.array();
  for (std::size_t i = 0; i < offers.asked.offers.size(); ++i) {
    WriteOffer(out, offers.asked.offers[i], (*offers.prices)[i]);
  }
}

void WriteOffersText(const MatchOffers& offers, std::ostream& out, OddsFormat prices) {
  if (!offers.prices) return;
  MarketHeading("报价", out);
  fmt::print(out, "  {}{}{}{}{}{}\n", Padded("选项", 26), Padded("报价", 12), Padded("公平赔率", 12),
             Padded("优势", 10), Padded("凯利", 10), "注额");
  for (std::size_t i = 0; i < offers.asked.offers.size(); ++i) {
    const AskedOffer& asked = offers.asked.offers[i];
    const PricedOffer& priced = (*offers.prices)[i];
    // The widths must match the heading row: the edge has nine places plus a fixed blank for its
    // ten, which keeps a long figure apart from the Kelly column.
    fmt::print(out, "  {}{:<12}{:<12}{:<9} {:<10.4f}{}\n", Padded(OfferName(asked), 26),
               Shown(asked.offer.price, prices), Shown(priced.price.fairPrice, prices),
               FigureText(priced.price.edge, 4, true), priced.price.kelly, FigureText(priced.stake, 2));
  }
}
