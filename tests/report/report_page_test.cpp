#include <gtest/gtest.h>

#include <string>

#include "report/report_page.h"

namespace {

int Occurrences(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t at = 0; (at = text.find(part, at)) != std::string::npos; at += part.size()) ++count;
  return count;
}

// `count` matches of the group `key` that all went the same way: a home win
// given 1/2, and an over won at a model share of 0.55 against the market's
// 0.5, with a value bet on the over that made 0.9.
void AddMatches(BacktestTally& tally, const std::string& key, int count) {
  MatchEvaluation match;
  match.key = {key};
  match.probs = {0.5, 0.25, 0.25};
  match.outcome = 0;
  match.total.quoted = true;
  match.total.modelShare = 0.55;
  match.total.marketShare = 0.5;
  match.total.firstResult = 1;
  match.total.betProfit[0] = 0.9;
  for (int i = 0; i < count; ++i) tally.add(match);
}

ReportContent Content(const BacktestTally& tally) {
  FigureTable figures;
  figures.header = {"league", "matches"};
  figures.rows = {{"<E0>", "25"}, {"all", "25"}};
  figures.keyColumns = 1;
  return {{{"input", "odds <2024>.csv"}, {"method", "the calculator's own"}}, figures, tally};
}

const char* const ChartTitles[] = {"1X2 calibration", "Over/under calibration", "Errors by group", "Value bets"};

// Each chart's heading and its SVG, in order, on a page that says "no data"
// in the charts the tally has nothing for.
TEST(ReportHtml, HoldsTheFourChartsAsSvg) {
  BacktestTally empty({"league"});
  BacktestTally few({"league"});
  AddMatches(few, "<E0>", 5);  // too few for a calibration point
  BacktestTally enough({"league"});
  AddMatches(enough, "<E0>", 25);
  const struct {
    const char* name;
    const BacktestTally& tally;
    int noData;
  } rows[] = {
      {"no match", empty, 4},
      {"too few for calibration", few, 2},
      {"enough for every chart", enough, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string html = ReportHtml(Content(row.tally), BacktestCharts(row.tally));
    EXPECT_EQ(Occurrences(html, "<svg "), 4);
    EXPECT_EQ(Occurrences(html, "</svg>"), 4);
    EXPECT_EQ(Occurrences(html, ">no data</text>"), row.noData);
    std::size_t at = 0;
    for (const char* title : ChartTitles) {
      at = html.find("<h2>" + std::string(title) + "</h2>", at);
      ASSERT_NE(at, std::string::npos) << title;
      at = html.find("<svg ", at);
      ASSERT_NE(at, std::string::npos) << title;
    }
  }
}

// What the 25 matches of AddMatches show, worked by hand: the home
// probability 1/2 always came true and the draw's 1/4 never; the over share
// 0.55 (the market's 0.5) always won, 0.05 apart; 25 over bets, no handicap bet.
TEST(BacktestCharts, ShowTheTally) {
  BacktestTally tally({"league"});
  AddMatches(tally, "<E0>", 25);
  const std::vector<ReportChart> charts = BacktestCharts(tally);
  ASSERT_EQ(charts.size(), 4u);
  const struct {
    std::size_t chart;
    const char* shown;
  } rows[] = {
      {0, "<title>home: 0.500, 1.000</title>"},
      {0, "<title>draw: 0.250, 0.000</title>"},
      {0, "<title>away: 0.250, 0.000</title>"},
      {1, "<title>method: 0.550, 1.000</title>"},
      {1, "<title>market: 0.500, 1.000</title>"},
      {2, "<title>&lt;E0&gt;, over/under: 0.0500</title>"},
      {3, ">over/under (25 bets)</text>"},
      {3, ">Asian handicap (0 bets)</text>"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.shown);
    EXPECT_NE(charts[row.chart].svg.find(row.shown), std::string::npos);
  }
  EXPECT_EQ(charts[2].svg.find(", Asian handicap: "), std::string::npos);  // no handicap quoted, no bar
}

TEST(ReportHtml, EveryTextIsEscaped) {
  BacktestTally tally({"league"});
  AddMatches(tally, "<E0>", 25);
  const std::string html = ReportHtml(Content(tally), BacktestCharts(tally));
  EXPECT_NE(html.find("<li>input: odds &lt;2024&gt;.csv</li>"), std::string::npos);
  EXPECT_NE(html.find("<td>&lt;E0&gt;</td>"), std::string::npos);
  EXPECT_NE(html.find("<title>&lt;E0&gt;</title>"), std::string::npos);  // the error chart's category
  EXPECT_NE(html.find("<li>method: the calculator&#39;s own</li>"), std::string::npos);
  EXPECT_EQ(html.find("<E0>"), std::string::npos);
  EXPECT_EQ(html.find("<2024>"), std::string::npos);
}

}  // namespace
