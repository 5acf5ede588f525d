#include "backtest/match_model.h"

#include "engine/conversion_trace.h"
#include "engine/poisson_model.h"

namespace {

// The run delivers texts the backtest has no use for.
class IgnoredResult : public ConversionResult {
 public:
  void ShowReturnRate(std::string) override {}
  void ShowHomeRate(std::string) override {}
  void ShowDrawRate(std::string) override {}
  void ShowAwayRate(std::string) override {}
  void AppendReportLine(std::string) override {}
};

// Keeps what the backtest reads of a run as the stages finish.
class PriceRecorder : public ConversionTrace {
 public:
  void OnMargin(const MarginResult& margin) override {
    m_prices.probs = {margin.probs.home, margin.probs.draw, margin.probs.away};
  }
  void OnGoals(const GoalExpectations& goals) override { m_prices.grid = PoissonGrid(goals.home, goals.away); }
  void OnRanked(const RankedTable& ranked) override {
    double line = 0;
    if (ranked.count(Market::Handicap) > 0 && LineOfLabel(ranked.at(1, PriceColumn::Label, Market::Handicap), line)) {
      m_prices.firstHandicapLine = line;
    }
  }
  const MatchPrices& prices() const { return m_prices; }

 private:
  // The grid the run prices its lines on, cell by cell as the engine forms it.
  static ScoreGrid PoissonGrid(double home, double away) {
    const PoissonColumn homeColumn = PoissonColumnOf(home), awayColumn = PoissonColumnOf(away);
    ScoreGrid grid;
    for (int h = 0; h < GridGoals; ++h) {
      for (int a = 0; a < GridGoals; ++a) grid[h][a] = ScoreCell(homeColumn[h], awayColumn[a]);
    }
    return grid;
  }

  MatchPrices m_prices;
};

class EngineModel : public MatchModel {
 public:
  explicit EngineModel(const ModelSettings& settings) : m_settings(settings) {}

  std::optional<MatchPrices> price(const MatchQuotes& quotes, std::string& error) const override {
    const ConversionRequest request{quotes.odds[0], quotes.odds[1], quotes.odds[2], m_settings.precision,
                                    m_settings.water};
    IgnoredResult sink;
    PriceRecorder recorder;
    try {
      RunConversion(request, sink, &recorder);
    } catch (const ConversionError& failure) {
      error = ShownMessage(failure.message());
      return std::nullopt;
    }
    return recorder.prices();
  }

  // The same rule as the 1X2 odds: each share is S / price with
  // S = 1 / (1 / first + 1 / second).
  double marginFreeShare(double firstPrice, double secondPrice) const override {
    return 1 / firstPrice / (1 / firstPrice + 1 / secondPrice);
  }

 private:
  ModelSettings m_settings;
};

}  // namespace

std::unique_ptr<MatchModel> MakeModel(const ModelSettings& settings) {
  return std::make_unique<EngineModel>(settings);
}
