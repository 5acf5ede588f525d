/*
 * Prices a match in one of two ways, chosen by whether `settings.market` is set. One runs the
 * whole conversion and rebuilds a Poisson grid from the expectations it reports; the other turns
 * the odds texts into numbers, fits the market model and takes that model's grid. Either way a
 * failed conversion comes back as an empty result with its message in `error`. The models hold
 * just the settings copied at construction, and their const methods change no member, as calls
 * from several threads require.
 */
#include "backtest/match_model.h"

#include <fmt/format.h>

#include "engine/conversion_report.h"
#include "engine/market/market_conversion.h"
#include "engine/market/market_line.h"
#include "engine/number_text.h"
#include "engine/poisson_model.h"

namespace {

// The first handicap line the ranking of `ranked` reports, home view.
std::optional<double> FirstHandicapLine(const RankedTable& ranked) {
  // Row 1 is read below, so a ranking without handicap rows has to leave here.
  if (ranked.count(Market::Handicap) == 0) return std::nullopt;
  return LineFromText(ranked.at(1, PriceColumn::Label, Market::Handicap).text());
}

// The grid the run prices its lines on, cell by cell as the engine forms it.
ScoreGrid PoissonGrid(double home, double away) {
  const PoissonColumn homeColumn = PoissonColumnOf(home), awayColumn = PoissonColumnOf(away);
  ScoreGrid grid;
  for (int a = 0; a < GoalCount; ++a) {
    for (int h = 0; h < GoalCount; ++h) grid.at(h, a) = ScoreCell(homeColumn[h], awayColumn[a]);
  }
  return grid;
}

class EngineModel : public MatchModel {
 public:
  explicit EngineModel(const ModelSettings& settings) : m_settings(settings) {}

  std::optional<MatchPrices> price(const MatchQuotes& quotes, std::string& error) const override {
    const ConversionRequest request{quotes.odds[0], quotes.odds[1], quotes.odds[2], m_settings.precision,
                                    m_settings.water};
    const ConversionReport report = RunConversion(request);
    // Failure arrives in the report, not as an exception; the margin and the expectations are
    // dereferenced only once it is ruled out.
    if (report.failure) {
      error = ShownMessage(report.failure->message);
      return std::nullopt;
    }
    MatchPrices prices;
    const ImpliedProbs& p = report.margin->probs;
    prices.probs = {p.home, p.draw, p.away};
    prices.grid = PoissonGrid(report.expectations->home, report.expectations->away);
    const std::vector<RankedRow>& handicap = report.rows(Market::Handicap);
    // Left empty, the line equals no quoted line, so CheckMarket's `lineAgrees` stays false.
    if (!handicap.empty()) prices.firstHandicapLine = LineFromText(handicap.front().label);
    return prices;
  }

  // The same rule as the 1X2 odds: each share is S / price with
  // S = 1 / (1 / home + 1 / away).
  std::optional<double> marginFreeShare(double homePrice, double awayPrice) const override {
    // Prices 1.8 and 2.1: 0.5556 / (0.5556 + 0.4762) = 0.5385 for the first side.
    return 1 / homePrice / (1 / homePrice + 1 / awayPrice);
  }

 private:
  ModelSettings m_settings;
};

// A quote can be there only for the bets to be checked against; it reaches the fit only when the
// settings name its market.
std::optional<TwoWayQuote> FitQuote(bool fit, const std::optional<TwoWayQuote>& quote) {
  if (!fit || !quote) return std::nullopt;
  return quote;
}

// The market model: margins out by the chosen method, expectations (and
// ρ) fitted to the 1X2 odds and the quotes it is told to use, the model's
// grid, and the first handicap line its ladder reports.
class MarketModel : public MatchModel {
 public:
  // Dereferences `settings.market`, so it must be set; MakeModel builds this class only then.
  explicit MarketModel(const ModelSettings& settings) : m_settings(settings), m_options(*settings.market) {}

  std::optional<MatchPrices> price(const MatchQuotes& quotes, std::string& error) const override {
    try {
      // The total goes before the handicap here, the reverse of MatchQuotes; both have the same
      // type, so the compiler would not notice a swap.
      MarketOdds odds{OddsValue(quotes.odds[0]), OddsValue(quotes.odds[1]), OddsValue(quotes.odds[2]),
                      FitQuote(m_settings.fitTotal, quotes.total), FitQuote(m_settings.fitHandicap, quotes.handicap)};
      const MarketModelResult model = RunMarketModel(odds, m_options);
      MatchPrices prices;
      prices.probs = model.probs;
      prices.grid = model.grid;
      prices.firstHandicapLine = FirstHandicapLine(RankModelLines(model));
      return prices;
    } catch (const ConversionError& failure) {
      error = ShownMessage(failure.message());
      return std::nullopt;
    }
  }

  std::optional<double> marginFreeShare(double homePrice, double awayPrice) const override {
    try {
      return RemoveMargin(m_options.margin, {homePrice, awayPrice})[0];
    } catch (const ConversionError&) {
      // CheckMarket then leaves out this one market, and the match still counts.
      return std::nullopt;
    }
  }

 private:
  static double OddsValue(const std::string& text) { return StoreDouble(StrictFloat(text)); }

  ModelSettings m_settings;
  MarketModelOptions m_options;
};

}  // namespace

std::unique_ptr<MatchModel> MakeModel(const ModelSettings& settings) {
  if (settings.market) return std::make_unique<MarketModel>(settings);
  return std::make_unique<EngineModel>(settings);
}

std::string MethodDescription(const ModelSettings& settings) {
  if (!settings.market) return fmt::format("the calculator's own, precision {}", settings.precision);
  const MarketModelOptions& market = *settings.market;
  const bool dixonColes = market.model == ScoreModel::DixonColes;
  std::string rho = "";
  if (dixonColes) {
    // A given rho wins; otherwise it is called fitted only if a second market is fitted besides
    // the 1X2, and failing that the default is shown. This is judged from the settings, not from
    // the quotes single matches carry.
    const bool free = !market.rho && (settings.fitTotal || settings.fitHandicap);
    rho = market.rho ? fmt::format(", rho {}", *market.rho) : free ? ", rho fitted" : fmt::format(", rho {}", DefaultRho);
  }
  std::string fitted = "1X2";
  if (settings.fitTotal) fitted += " and over/under";
  if (settings.fitHandicap) fitted += " and Asian handicap";
  return fmt::format("market model: {}, {} margins{}, fitted to {}", dixonColes ? "dixon-coles" : "poisson",
                     MarginMethodName(market.margin), rho, fitted);
}
