/*
 * Reads offers written as colon-separated texts, prices them on a run's score grid and sizes their
 * stakes. OfferOfText splits a text, finds its market, checks the number of parts and only then
 * hands them to the reader for that market's shape. An OfferReader carries the option's name
 * through these steps, so each refusal it throws begins with that name. OffersOfRun prices the
 * offers first and stakes them afterwards, because the stakes depend on all the Kelly figures
 * together.
 */
#include "frontend/match/offer_options.h"

#include <charconv>

#include <fmt/format.h>

#include "frontend/common/cells.h"
#include "frontend/match/market_sides.h"

namespace {

// Keeps empty parts, so "match::2" gives "match", "" and "2", and the count still shows the shape.
// The result has at least one part even for an empty text, which lets the caller read parts[0]
// unchecked.
std::vector<std::string> Parts(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t at; (at = text.find(':', start)) != std::string::npos; start = at + 1) {
    parts.push_back(text.substr(start, at - start));
  }
  parts.push_back(text.substr(start));
  return parts;
}

struct SideWord {
  std::string_view word;
  OfferSide side;
};

// Words are matched against the side keys of OneWayMarkets, so a key missing here could not be
// asked for in an offer.
constexpr SideWord OneWayWords[] = {
    {"home", OfferSide::Home},          {"draw", OfferSide::Draw},          {"away", OfferSide::Away},
    {"home_draw", OfferSide::HomeDraw}, {"home_away", OfferSide::HomeAway}, {"draw_away", OfferSide::DrawAway},
    {"yes", OfferSide::Yes},            {"no", OfferSide::No},              {"odd", OfferSide::Odd},
    {"even", OfferSide::Even},
};

// The shape of an offer's text in each market, for the refusals.
std::string ShapeOf(MarketKind market) {
  const std::string name(MarketKindName(market));
  switch (market) {
    case MarketKind::CorrectScore: return name + ":HOME-AWAY:PRICE";
    case MarketKind::WinningMargin: return name + ":DIFFERENCE:PRICE";
    case MarketKind::Totals:
    case MarketKind::Handicaps: return name + ":SIDE:LINE:PRICE";
    case MarketKind::TeamTotals: return name + ":TEAM:SIDE:LINE:PRICE";
    default: return name + ":SIDE:PRICE";
  }
}

// Counts the market's name and the price too, and must agree with ShapeOf: totals:SIDE:LINE:PRICE
// is 4. ReadLineSide indexes the parts on the strength of this count.
std::size_t PartCount(MarketKind market) {
  switch (market) {
    case MarketKind::Totals:
    case MarketKind::Handicaps: return 4;
    case MarketKind::TeamTotals: return 5;
    default: return 3;
  }
}

// The words a market's sides go by; the two-way lines' by the market.
std::vector<SideWord> SideWordsOf(MarketKind market) {
  if (market == MarketKind::Totals) return {{"over", OfferSide::Over}, {"under", OfferSide::Under}};
  if (market == MarketKind::Handicaps) return {{"home", OfferSide::Home}, {"away", OfferSide::Away}};
  std::vector<SideWord> words;
  // The words come out in the order of the market's own sides, which is also the order a refusal
  // lists them in.
  for (const OneWayMarket& oneWay : OneWayMarkets) {
    if (oneWay.kind != market) continue;
    for (const SideName& name : oneWay.used()) {
      for (const SideWord& word : OneWayWords) {
        if (word.word == name.key) words.push_back(word);
      }
    }
  }
  return words;
}

// Reads the pieces of one offer and turns whatever is wrong with them into an OptionError that
// starts with the option's name.
class OfferReader {
 public:
  explicit OfferReader(const std::string& option) : m_option(option) {}

  [[noreturn]] void refuse(const std::string& why) const { throw OptionError(fmt::format("{}: {}", m_option, why)); }

  // `name` is only for the message. It can differ from the market whose words are used, as when a
  // team is read with the handicap's home and away.
  OfferSide side(const std::string& word, MarketKind market, std::string_view name) const {
    const std::vector<SideWord> words = SideWordsOf(market);
    for (const SideWord& known : words) {
      if (known.word == word) return known.side;
    }
    std::string list;
    for (const SideWord& known : words) list += fmt::format("{}{}", list.empty() ? "" : ", ", known.word);
    refuse(fmt::format("'{}' is not a side of {}; its sides are {}", word, name, list));
  }

  // A whole number of goals from `least` to `most`, as the score's part.
  int goals(const std::string& text, int least, int most, std::string_view what) const {
    int value = 0;
    // from_chars takes a minus sign but not a plus, so the plus is dropped first: "+2" reads as 2.
    if (!text.empty() && text[0] == '+') return goals(text.substr(1), least, most, what);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up, so "2x" is refused though from_chars reads a 2 from it. A
    // number too large for an int comes back as an error code and is refused as well.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < least || value > most) {
      refuse(fmt::format("{} must be a whole number from {} to {}, not '{}'", what, least, most, text));
    }
    return value;
  }

  // Runs a cell reader and rethrows its CellRefusal as an OptionError under the option's name. The
  // return type is whatever `read` gives, a line or a price here.
  template <typename Read>
  auto cell(Read read) const {
    try {
      return read();
    } catch (const CellRefusal& refusal) {
      refuse(refusal.what());
    }
  }

 private:
  // Held by reference, so the option's name must outlive the reader.
  const std::string& m_option;
};

void ReadScoreSide(const OfferReader& reader, const std::string& word, AskedOffer& asked) {
  // The search starts at the second character so that a leading minus is not taken for the
  // separator: "-1-2" splits into "-1" and "2", and the home goals are then refused as below 0.
  const std::size_t dash = word.find('-', 1);
  if (dash == std::string::npos) reader.refuse(fmt::format("a correct score is HOME-AWAY such as 2-1, not '{}'", word));
  asked.offer.side = OfferSide::Score;
  asked.offer.home = reader.goals(word.substr(0, dash), 0, GoalLimit, "a score's home goals");
  asked.offer.away = reader.goals(word.substr(dash + 1), 0, GoalLimit, "a score's away goals");
  // Rebuilt from the numbers, so "+2-01" is shown as "2-1".
  asked.side = fmt::format("{}-{}", asked.offer.home, asked.offer.away);
}

void ReadLineSide(const OfferReader& reader, const std::vector<std::string>& parts, AskedOffer& asked) {
  Offer& offer = asked.offer;
  // `at` is the index of the over/under or home/away word, with the line right after it. In
  // "team_totals:away:over:1.5:2.2" the team takes parts[1] and moves `at` to 2, so the side is
  // "over" and the line "1.5".
  std::size_t at = 1;
  if (offer.market == MarketKind::TeamTotals) {
    offer.team = reader.side(parts[at++], MarketKind::Handicaps, "a team's goals") == OfferSide::Home ? Side::Home
                                                                                                       : Side::Away;
  }
  // Team totals share the over and under words of Totals; only handicaps are read with home and
  // away.
  const MarketKind sides = offer.market == MarketKind::Handicaps ? MarketKind::Handicaps : MarketKind::Totals;
  offer.side = reader.side(parts[at], sides, MarketKindName(offer.market));
  // A team total needs both words to tell its side, as in "away:over".
  asked.side = offer.market == MarketKind::TeamTotals ? parts[1] + ":" + parts[2] : parts[1];
  const Market lineMarket = offer.market == MarketKind::Handicaps ? Market::Handicap : Market::Total;
  offer.line = reader.cell([&] { return LineOfText(parts[at + 1], lineMarket); });
  // One team's goals stop at the grid's most, so a line beyond it never wins over.
  if (offer.market == MarketKind::TeamTotals && offer.line >= GoalLimit) {
    reader.refuse(fmt::format("a team's goal line must be below {}, not '{}'", GoalLimit, parts[at + 1]));
  }
  asked.line = offer.line;
}

}  // namespace

AskedOffer OfferOfText(const std::string& text, OddsFormat format, const std::string& option) {
  const OfferReader reader(option);
  const std::vector<std::string> parts = Parts(text);
  const std::optional<MarketKind> market = MarketKindNamed(parts[0]);
  if (!market) {
    std::string names;
    for (MarketKind kind : MarketKinds) names += fmt::format("{}{}", names.empty() ? "" : ", ", MarketKindName(kind));
    reader.refuse(fmt::format("'{}' is not a market; the markets are {}", parts[0], names));
  }
  // Must come before any part past the first is read, since the code below indexes by the market's
  // shape.
  if (parts.size() != PartCount(*market)) {
    reader.refuse(fmt::format("{} needs {}, not '{}'", MarketKindName(*market), ShapeOf(*market), text));
  }
  AskedOffer asked;
  asked.offer.market = *market;
  // Stands as typed for the one-way markets; scores, margins and line markets replace it below.
  asked.side = parts[1];
  switch (*market) {
    case MarketKind::CorrectScore: ReadScoreSide(reader, parts[1], asked); break;
    case MarketKind::WinningMargin:
      asked.offer.side = OfferSide::Margin;
      // The sign tells the winner: 2 is the home team by two, -1 the away team by one. The side's
      // text is rebuilt from the number, so "+1" becomes "1".
      asked.offer.home = reader.goals(parts[1], -GoalLimit, GoalLimit, "a winning margin");
      asked.side = fmt::format("{}", asked.offer.home);
      break;
    case MarketKind::Totals:
    case MarketKind::Handicaps:
    case MarketKind::TeamTotals: ReadLineSide(reader, parts, asked); break;
    default: asked.offer.side = reader.side(parts[1], *market, MarketKindName(*market));
  }
  // The price is the last part in every shape, so one read serves all markets.
  asked.offer.price = reader.cell([&] { return PriceOfText(parts.back(), format); });
  return asked;
}

KellyStaking KellyStakingOf(const OptionTexts& texts) {
  KellyStaking staking;
  staking.kellyFraction = texts.number("--kelly-fraction");
  // More than the whole Kelly stake only adds risk for less growth.
  if (!(staking.kellyFraction > 0 && staking.kellyFraction <= 1)) {
    texts.refuse("--kelly-fraction", "a number above 0 and at most 1");
  }
  staking.bankroll = texts.number("--bankroll");
  // Negated for the same reason: zero, negative numbers and NaN all end here.
  if (!(staking.bankroll > 0)) {
    Refusal refusal(RefusalCode::NotAbove, texts.text("--bankroll"));
    refusal.least = 0;
    texts.refuse("--bankroll", std::move(refusal));
  }
  return staking;
}

void RefuseStakeSizesWithout(const OptionTexts& texts, const std::string& wanted) {
  for (const char* option : {"--kelly-fraction", "--bankroll"}) {
    if (texts.has(option)) texts.refuse(option, NeedsRefusal(wanted));
  }
}

std::optional<OfferOptions> OfferOptionsOf(const OptionTexts& texts) {
  if (!texts.has("--offer")) {
    // Without an offer nothing is staked, so a stake size given alone is refused rather than
    // ignored.
    RefuseStakeSizesWithout(texts, texts.name("--offer"));
    return std::nullopt;
  }
  OfferOptions options;
  const OddsFormat format = texts.oddsFormat("--odds-format");
  for (const std::string& text : texts.all("--offer")) {
    options.offers.push_back(OfferOfText(text, format, texts.name("--offer")));
  }
  // Read after the offers, so a bad offer is reported before a bad stake size.
  options.staking = KellyStakingOf(texts);
  return options;
}

MatchOffers OffersOfRun(const ConversionReport& report, const OfferOptions& asked) {
  MatchOffers offers{asked, std::nullopt};
  const std::optional<ScoreGrid> grid = ScoreGridOfRun(report);
  // No grid means no prices: `prices` stays nullopt, while the offers asked for are still
  // returned.
  if (!grid) return offers;
  offers.prices.emplace();
  std::vector<double> kellies;
  for (const AskedOffer& offer : asked.offers) {
    // The stake is 0 until all offers are priced. `kellies` grows in step with `prices`, so one
    // index serves both in the last loop.
    offers.prices->push_back({PriceOffer(*grid, offer.offer), 0});
    kellies.push_back(offers.prices->back().price.kelly);
  }
  // The offers are staked together from one bankroll, as a backtest stakes
  // the bets of one date.
  const KellyStaking& staking = asked.staking;
  // Kelly figures of 0.8 and 0.6 at a fraction of 0.5 are shares of 0.4 and 0.3. They add up to
  // 0.7, so nothing is cut, and a bankroll of 100 gives stakes of 40 and 30.
  const BankrollStakes stakes = StakesFromBankroll(kellies, staking.kellyFraction, staking.bankroll);
  for (std::size_t i = 0; i < kellies.size(); ++i) (*offers.prices)[i].stake = stakes.stakes[i];
  return offers;
}
