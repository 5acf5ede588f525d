/*
 * Turns the tally's figures into four charts and returns each as PNG bytes with a title and a
 * caption. RenderCharts sets up the Qt application first, then hands the figures to a builder for
 * each chart; the builder returns a heap-allocated QChart, which Png takes over, grabs as a
 * picture and destroys. Inside the builders the axes go onto the chart before the series are tied
 * to them. Nothing drawn outlives the call, so the result is plain strings with no tie to Qt.
 */
#include "cli/backtest_charts.h"

#include <QApplication>
#include <QBuffer>
#include <QPen>
#include <QPixmap>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

constexpr int ChartWidth = 900, ChartHeight = 520;
// A bin of fewer matches is mostly noise; its point is left out.
constexpr long long MinBinCount = 20;
// A line of tens of thousands of bets says no more than one of 2,000 points.
constexpr std::size_t ProfitPoints = 2000;

// Qt draws only inside an application object; the offscreen platform needs
// no display, whatever QT_QPA_PLATFORM says. Qt's own remarks while it
// draws (no XDG_RUNTIME_DIR, say) say nothing about the figures, so they
// stay off standard error.
class OffscreenApplication {
 public:
  // The handler goes in before QApplication is built, so remarks made during its startup are
  // dropped too. An application that already runs is used as it is: m_app stays empty and the
  // platform arguments have no effect.
  OffscreenApplication() : m_earlierHandler(qInstallMessageHandler(IgnoreMessage)) {
    if (!QCoreApplication::instance()) m_app = std::make_unique<QApplication>(m_argc, m_argv);
  }
  // Takes the application down while messages are still dropped, then puts the earlier handler
  // back. Left to its own destruction as a member, m_app would go only after the handler was
  // restored.
  ~OffscreenApplication() {
    m_app.reset();
    qInstallMessageHandler(m_earlierHandler);
  }
  // A copy would restore the handler twice, and its m_argv would point into the other object's
  // arrays.
  OffscreenApplication(const OffscreenApplication&) = delete;
  OffscreenApplication& operator=(const OffscreenApplication&) = delete;

 private:
  // QApplication takes argc by reference and needs it and argv for as long as it lives, so they
  // are members declared before m_app and destroyed after it. The arrays are writable because Qt
  // may edit its arguments, and each size counts the closing zero: "rara-cli" has 8 characters and
  // takes 9.
  char m_name[9] = "rara-cli", m_option[10] = "-platform", m_platform[10] = "offscreen";
  char* m_argv[4] = {m_name, m_option, m_platform, nullptr};
  int m_argc = 3;
  QtMessageHandler m_earlierHandler;
  std::unique_ptr<QApplication> m_app;

  static void IgnoreMessage(QtMsgType, const QMessageLogContext&, const QString&) {}
};

// Takes ownership of `chart`: the view deletes it on return, with the series and axes added to it,
// so the caller must not touch it again. The view is not shown on a screen; grab() renders it at
// the size set just before.
std::string Png(QChart* chart, int width) {
  QChartView view(chart);  // owns the chart
  view.setRenderHint(QPainter::Antialiasing);
  view.resize(width, ChartHeight);
  const QPixmap pixmap = view.grab();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  pixmap.save(&buffer, "PNG");
  return bytes.toStdString();
}

QValueAxis* Axis(const QString& title, double low, double high) {
  auto* axis = new QValueAxis;
  axis->setTitleText(title);
  axis->setRange(low, high);
  return axis;
}

// Qt attaches an axis only to a series that is already on the chart, hence the order; callers add
// both axes to the chart beforehand.
void Attach(QChart* chart, QAbstractSeries* series, QAbstractAxis* x, QAbstractAxis* y) {
  chart->addSeries(series);
  series->attachAxis(x);
  series->attachAxis(y);
}

// A chart of predicted probability against observed frequency, 0 to 1 both
// ways, with the diagonal that a perfectly calibrated method would follow.
QChart* CalibrationChart(const QString& title, const std::vector<std::pair<QString, const Calibration*>>& curves) {
  auto* chart = new QChart;
  chart->setTitle(title);
  QValueAxis* x = Axis("predicted", 0, 1);
  QValueAxis* y = Axis("observed", 0, 1);
  chart->addAxis(x, Qt::AlignBottom);
  chart->addAxis(y, Qt::AlignLeft);
  auto* diagonal = new QLineSeries;
  diagonal->setName("perfect");
  diagonal->append(0, 0);
  diagonal->append(1, 1);
  diagonal->setPen(QPen(Qt::gray, 1, Qt::DashLine));
  Attach(chart, diagonal, x, y);
  for (const auto& [name, calibration] : curves) {
    auto* series = new QLineSeries;
    series->setName(name);
    series->setPointsVisible(true);
    for (const CalibrationBin& bin : *calibration) {
      // Leaving out small bins also keeps an empty one from dividing by zero. A bin of 40 matches
      // with a predictedSum of 18 and an observedSum of 20 becomes the point (0.45, 0.5).
      if (bin.count < MinBinCount) continue;
      series->append(bin.predictedSum / bin.count, bin.observedSum / bin.count);
    }
    Attach(chart, series, x, y);
  }
  return chart;
}

QString GroupLabel(const std::vector<std::string>& key) {
  QStringList parts;
  for (const std::string& part : key) parts << QString::fromStdString(part);
  return parts.join(' ');
}

// The handicap and over/under errors side by side for each group.
QChart* ErrorChart(const BacktestTally& tally) {
  auto* chart = new QChart;
  chart->setTitle("Mean absolute error of the first side's share at the market's line");
  auto* handicap = new QBarSet("Asian handicap");
  auto* total = new QBarSet("over/under");
  QStringList categories;
  double highest = 0;
  // A group with no mean for a market gets a bar of height 0, so both sets keep one value per
  // category; Qt matches bars to labels by position.
  auto add = [&](const QString& label, const GroupTally& group) {
    categories << label;
    const double errors[] = {MeanOf(group.handicap.absErrorSum, group.handicap.matches).value_or(0),
                             MeanOf(group.total.absErrorSum, group.total.matches).value_or(0)};
    *handicap << errors[0];
    *total << errors[1];
    highest = std::max({highest, errors[0], errors[1]});
  };
  for (const auto& [key, group] : tally.groups()) add(GroupLabel(key), group);
  if (tally.groups().empty()) add("all", tally.all());
  auto* series = new QBarSeries;
  series->append(handicap);
  series->append(total);
  auto* x = new QBarCategoryAxis;
  x->append(categories);
  if (categories.size() > 12) x->setLabelsAngle(-90);
  chart->addAxis(x, Qt::AlignBottom);
  // Leaves a tenth of room above the tallest bar, so 0.05 gives an axis up to 0.055. When every
  // bar is 0 the axis runs to 1, since its range must not be empty.
  QValueAxis* y = Axis("mean absolute error", 0, highest > 0 ? highest * 1.1 : 1);
  chart->addAxis(y, Qt::AlignLeft);
  Attach(chart, series, x, y);
  return chart;
}

// One market's running profit by row, thinned to about ProfitPoints points.
QLineSeries* ProfitSeries(const QString& name, const std::vector<PlacedBet>& bets, double& low, double& high) {
  auto* series = new QLineSeries;
  series->setName(QString("%1 (%2 bets)").arg(name).arg(bets.size()));
  series->append(0, 0);
  // At least 1, so a short list keeps every bet: 50,000 bets give a step of 25 and 2,000 points
  // after the origin, while 3,999 still give a step of 1.
  const std::size_t step = std::max<std::size_t>(1, bets.size() / ProfitPoints);
  double sum = 0;
  for (std::size_t i = 0; i < bets.size(); ++i) {
    sum += bets[i].profit;
    // The extremes come from every bet, also those thinned out of the line. `low` and `high` are
    // only widened here, so the caller sets them first.
    low = std::min(low, sum);
    high = std::max(high, sum);
    // The last bet is drawn whatever the step, so the line ends at the final profit.
    if ((i + 1) % step == 0 || i + 1 == bets.size()) series->append(static_cast<double>(bets[i].row), sum);
  }
  return series;
}

QChart* ProfitChart(const BacktestTally& tally) {
  auto* chart = new QChart;
  chart->setTitle("Cumulative profit of the value bets, one unit each");
  double low = 0, high = 0;
  // Both series are built before the y axis because each widens the shared `low` and `high`;
  // starting them at 0 keeps the zero line in view.
  QLineSeries* series[] = {ProfitSeries("Asian handicap", tally.bets(Market::Handicap), low, high),
                           ProfitSeries("over/under", tally.bets(Market::Total), low, high)};
  QValueAxis* x = Axis("row of the file", 0, static_cast<double>(std::max<long long>(tally.all().rows, 1)));
  x->setLabelFormat("%.0f");
  // Five percent of the spread but at least one unit: -10 to 30 gives an axis from -12 to 32, and
  // no bets at all gives -1 to 1.
  const double margin = std::max(1.0, (high - low) * 0.05);
  QValueAxis* y = Axis("profit (units)", low - margin, high + margin);
  y->setLabelFormat("%.0f");
  chart->addAxis(x, Qt::AlignBottom);
  chart->addAxis(y, Qt::AlignLeft);
  for (QLineSeries* line : series) Attach(chart, line, x, y);
  return chart;
}

}  // namespace

std::vector<ChartImage> RenderCharts(const BacktestTally& tally) {
  // Declared first so that it is destroyed last: the views and pixmaps below need a living
  // application.
  const OffscreenApplication application;
  const auto& outcomes = tally.outcomeCalibration();
  std::vector<ChartImage> charts;
  charts.push_back({"1X2 calibration",
                    "Each point is one bin of 0.1 of the method's margin-free home, draw or away probability: the mean "
                    "probability against how often that outcome happened. Bins of fewer than 20 matches are left out.",
                    Png(CalibrationChart("1X2: predicted probability against observed frequency",
                                         {{"home", &outcomes[0]}, {"draw", &outcomes[1]}, {"away", &outcomes[2]}}),
                        ChartWidth)});
  charts.push_back({"Over/under calibration",
                    "The method's over share at the market's line, and the market's own margin-free share, against "
                    "the share of the over stake that won (a push counts half).",
                    Png(CalibrationChart("Over: predicted share against result",
                                         {{"method", &tally.overCalibration()},
                                          {"market", &tally.marketOverCalibration()}}),
                        ChartWidth)});
  const int groups = static_cast<int>(tally.groups().size());
  // Grows with the groups so the bars stay readable: 29 groups still fit the usual 900 pixels, 30
  // need 920.
  charts.push_back({"Errors by group",
                    "Mean absolute difference between the method's share and the market's margin-free share.",
                    Png(ErrorChart(tally), std::max(ChartWidth, 24 * groups + 200))});
  charts.push_back({"Value bets",
                    "Running profit of the value bets along the file, one unit each; a push returns the stake and a "
                    "quarter line splits it.",
                    Png(ProfitChart(tally), ChartWidth)});
  return charts;
}
