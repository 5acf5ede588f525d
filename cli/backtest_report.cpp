#include "cli/backtest_report.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include <QByteArray>
#include <fmt/format.h>

#include "cli/backtest_output.h"

namespace {

constexpr const char* Style = R"(
body { font-family: "DejaVu Sans", Arial, sans-serif; margin: 2em auto; max-width: 1100px; color: #222; }
h1 { font-size: 1.5em; } h2 { font-size: 1.2em; margin-top: 2em; }
table { border-collapse: collapse; font-size: 0.85em; }
th, td { padding: 0.25em 0.6em; border-bottom: 1px solid #ddd; white-space: nowrap; }
td.number { text-align: right; font-variant-numeric: tabular-nums; }
tr.all td { font-weight: bold; border-top: 2px solid #888; }
.scroll { overflow-x: auto; }
img { max-width: 100%; border: 1px solid #eee; }
p.note { color: #555; font-size: 0.9em; })";

std::string Escaped(const std::string& text) {
  std::string escaped;
  for (char c : text) {
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      case '"': escaped += "&quot;"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

std::string Settings(const ReportContext& context) {
  const BacktestOptions& options = context.options;
  std::string items = fmt::format("<li>input: {}</li>\n", Escaped(context.inputName));
  items += "<li>method: " + Escaped(MethodDescription(options.model)) + "</li>\n";
  items += fmt::format("<li>value bets: market price above the fair price &times; {}</li>\n", 1 + options.edge);
  if (!options.ahColumns.empty()) items += "<li>Asian handicap market: " + Escaped(fmt::format("{}", fmt::join(options.ahColumns, ", "))) + "</li>\n";
  if (!options.ouColumns.empty()) items += "<li>over/under market: " + Escaped(fmt::format("{}", fmt::join(options.ouColumns, ", "))) + (options.ouColumns.size() == 2 ? " at " + Escaped(options.ouLine) : "") + "</li>\n";
  return "<ul>\n" + items + "</ul>\n";
}

std::string FigureTableHtml(const BacktestTally& tally) {
  const FigureTable table = ReadableTable(tally);
  std::string html = "<div class=\"scroll\"><table>\n<tr>";
  for (const std::string& name : table.header) html += "<th>" + Escaped(name) + "</th>";
  html += "</tr>\n";
  for (std::size_t r = 0; r < table.rows.size(); ++r) {
    html += r + 1 == table.rows.size() ? "<tr class=\"all\">" : "<tr>";
    for (std::size_t i = 0; i < table.rows[r].size(); ++i) {
      html += i < table.keyColumns ? "<td>" : "<td class=\"number\">";
      html += Escaped(table.rows[r][i]) + "</td>";
    }
    html += "</tr>\n";
  }
  return html + "</table></div>\n";
}

std::string SkippedHtml(const BacktestTally& tally) {
  if (tally.skipReasons().empty()) return "";
  std::string html = "<p class=\"note\">Rows skipped: ";
  bool first = true;
  for (const auto& [reason, count] : tally.skipReasons()) {
    html += fmt::format("{}{} &times; {}", first ? "" : "; ", count, Escaped(reason));
    first = false;
  }
  return html + ".</p>\n";
}

std::string ChartHtml(const ChartImage& chart) {
  const QByteArray base64 = QByteArray::fromStdString(chart.png).toBase64();
  return fmt::format("<h2>{}</h2>\n<p class=\"note\">{}</p>\n<img alt=\"{}\" src=\"data:image/png;base64,{}\">\n",
                     Escaped(chart.title), Escaped(chart.caption), Escaped(chart.title), base64.toStdString());
}

}  // namespace

std::string ReportHtml(const BacktestTally& tally, const ReportContext& context,
                       const std::vector<ChartImage>& charts) {
  std::string html = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
  html += "<title>rara backtest</title>\n<style>" + std::string(Style) + "\n</style>\n</head>\n<body>\n";
  html += "<h1>rara backtest</h1>\n" + Settings(context);
  html += "<h2>Figures</h2>\n" + FigureTableHtml(tally) + SkippedHtml(tally);
  html += "<p class=\"note\">brier and log_loss: the method's margin-free 1X2 probabilities against the results. "
          "mae: mean absolute difference between the method's home (over) share at the market's line and the "
          "market's margin-free share. line_agreement: share of matches whose first reported handicap line is "
          "the market's. roi: profit per unit staked on the value bets.</p>\n";
  for (const ChartImage& chart : charts) html += ChartHtml(chart);
  return html + "</body>\n</html>\n";
}

bool WriteReport(const BacktestTally& tally, const ReportContext& context, const std::string& path,
                 std::string& problem) {
  const std::string html = ReportHtml(tally, context, RenderCharts(tally));
  std::ofstream file(path, std::ios::binary);
  if (file) file << html;
  if (file) file.flush();
  if (!file) {
    problem = std::strerror(errno);
    return false;
  }
  return true;
}
