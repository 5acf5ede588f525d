/*
 * Builds the backtest page as one string, in document order: the head with its inline style, the
 * settings, the figure table, the skipped rows, a note on the figures, then the charts. Each
 * helper returns a complete fragment, so a section can move without touching its neighbours.
 * Labels, cells, reasons, titles and captions pass through MarkupText here, while a chart's SVG
 * goes in as it stands, since escaping it would show its source instead of a drawing.
 */
#include "report/report_page.h"


#include <fmt/format.h>

#include "report/markup_text.h"

namespace {

constexpr const char* Style = R"(
body { font-family: "DejaVu Sans", Arial, sans-serif; margin: 2em auto; max-width: 1100px; color: #222; }
h1 { font-size: 1.5em; } h2 { font-size: 1.2em; margin-top: 2em; }
table { border-collapse: collapse; font-size: 0.85em; }
th, td { padding: 0.25em 0.6em; border-bottom: 1px solid #ddd; white-space: nowrap; }
td.number { text-align: right; font-variant-numeric: tabular-nums; }
tr.all td { font-weight: bold; border-top: 2px solid #888; }
.scroll { overflow-x: auto; }
figure { margin: 1em 0; }
svg.chart { max-width: 100%; height: auto; border: 1px solid #eee; }
p.note { color: #555; font-size: 0.9em; })";

std::string SettingsHtml(const std::vector<ReportSetting>& settings) {
  std::string html = "<ul>\n";
  for (const ReportSetting& setting : settings) {
    html += "<li>" + MarkupText(setting.label) + ": " + MarkupText(setting.value) + "</li>\n";
  }
  return html + "</ul>\n";
}

std::string FigureTableHtml(const FigureTable& table) {
  std::string html = "<div class=\"scroll\"><table>\n<tr>";
  for (const std::string& name : table.header) html += "<th>" + MarkupText(name) + "</th>";
  html += "</tr>\n";
  for (std::size_t r = 0; r < table.rows.size(); ++r) {
    // The total row is known by its place alone, so the table must arrive with it last; a table of
    // one row has that row marked.
    html += r + 1 == table.rows.size() ? "<tr class=\"all\">" : "<tr>";
    for (std::size_t i = 0; i < table.rows[r].size(); ++i) {
      // With keyColumns 2, cells 0 and 1 are left-aligned keys and the rest are right-aligned
      // numbers.
      html += i < table.keyColumns ? "<td>" : "<td class=\"number\">";
      html += MarkupText(table.rows[r][i]) + "</td>";
    }
    html += "</tr>\n";
  }
  return html + "</table></div>\n";
}

std::string SkippedHtml(const BacktestTally& tally) {
  // An empty string lets the caller append the result without asking whether rows were skipped.
  if (tally.skipReasons().empty()) return "";
  std::string html = "<p class=\"note\">Rows skipped: ";
  bool first = true;
  // Counts of 1 for "no odds" and 1 for "no result" read "1 × no odds; 1 × no result."
  for (const auto& [reason, count] : tally.skipReasons()) {
    html += fmt::format("{}{} &times; {}", first ? "" : "; ", count, MarkupText(reason));
    first = false;
  }
  return html + ".</p>\n";
}

std::string ChartHtml(const ReportChart& chart) {
  return fmt::format("<h2>{}</h2>\n<p class=\"note\">{}</p>\n<figure>\n{}</figure>\n", MarkupText(chart.title),
                     MarkupText(chart.caption), chart.svg);
}

}  // namespace

std::string ReportHtml(const ReportContent& content, const std::vector<ReportChart>& charts) {
  std::string html = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
  html += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
  // Style is joined on, not passed to fmt::format, which would take the braces of the CSS for
  // replacement fields.
  html += "<title>rara backtest</title>\n<style>" + std::string(Style) + "\n</style>\n</head>\n<body>\n";
  html += "<h1>rara backtest</h1>\n" + SettingsHtml(content.settings);
  html += "<h2>Figures</h2>\n" + FigureTableHtml(content.figures) + SkippedHtml(content.tally);
  html += "<p class=\"note\">brier and log_loss: the method's margin-free 1X2 probabilities against the results. "
          "mae: mean absolute difference between the method's home (over) share at the market's line and the "
          "market's margin-free share. line_agreement: share of matches whose first reported handicap line is "
          "the market's. roi: profit per unit staked on the value bets.</p>\n";
  for (const ReportChart& chart : charts) html += ChartHtml(chart);
  return html + "</body>\n</html>\n";
}
