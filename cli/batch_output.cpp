/*
 * Turns one converted row into one line of text, as CSV cells joined by CsvLine or as a JSON
 * object built around MatchJson. The CSV names and the CSV values come from two separate helpers,
 * so a column added or moved in one must be matched in the other and in ResultColumnCount.
 */
#include "cli/batch_output.h"

#include <fmt/format.h>

#include "cli/batch_rows.h"
#include "cli/json_output.h"
#include "engine/number_text.h"

namespace {

// Six figures, three cells per reported line in two markets, and the error: 6 + 18 + 1 = 25 when
// ReportedRows is 3.
constexpr int ResultColumnCount = 6 + 2 * ReportedRows * 3 + 1;

void AddResultNames(CsvRecord& line) {
  for (const char* name : {"return_rate", "p_home", "p_draw", "p_away", "exp_home", "exp_away"}) {
    line.emplace_back(name);
  }
  for (const auto& [market, home, away] : {std::tuple{"ah", "home", "away"}, std::tuple{"ou", "over", "under"}}) {
    for (int n = 1; n <= ReportedRows; ++n) {
      line.push_back(fmt::format("{}{}_line", market, n));
      line.push_back(fmt::format("{}{}_{}", market, n, home));
      line.push_back(fmt::format("{}{}_{}", market, n, away));
    }
  }
  line.emplace_back("error");
}

// Probabilities and expectations in the shortest text that reads back to the
// same double; the scaled prices as the report line printed them.
void AddResults(CsvRecord& line, const MatchRun& run) {
  const ImpliedProbs& p = run.margin->probs;
  for (double value : {run.margin->returnRate, p.home, p.draw, p.away, run.goals->home, run.goals->away}) {
    line.push_back(fmt::format("{}", value));
  }
  // Markets has to yield the ah market before the ou one, the order in which AddResultNames names
  // them.
  for (Market market : Markets) {
    const auto& lines = run.lines(market);
    for (int n = 0; n < ReportedRows; ++n) {
      line.push_back(lines.at(n).label);
      // Needs a completed run, whose first ReportedRows lines all have scaled prices.
      line.push_back(FloatText(*lines.at(n).scaledHome));
      line.push_back(FloatText(*lines.at(n).scaledAway));
    }
  }
  line.emplace_back();  // no error
}

}  // namespace

std::string CsvHeaderLine(const CsvRecord& header) {
  CsvRecord line = header;
  AddResultNames(line);
  return CsvLine(line) + '\n';
}

std::string CsvResultLine(const CsvRecord& record, std::size_t width, const MatchRun& run) {
  CsvRecord line = record;
  // This also cuts: at width 3, a row of five cells keeps three here and gets the other two back
  // after the error cell.
  line.resize(width);
  if (run.completed()) {
    AddResults(line, run);
  } else {
    // At width 3 with 25 result columns this makes 27 cells, so the message becomes the 28th,
    // under error.
    line.resize(width + ResultColumnCount - 1);
    line.push_back(*run.error);
  }
  const CsvRecord beyond = CellsBeyondHeader(record, width);
  line.insert(line.end(), beyond.begin(), beyond.end());
  return CsvLine(line) + '\n';
}

std::string JsonResultLine(const CsvRecord& header, const CsvRecord& record, long long rowNumber,
                           const MatchRun& run, bool withFit) {
  nlohmann::ordered_json json;
  json["row"] = rowNumber;
  // Adding another key to json can move its elements and invalidate this reference, so columns is
  // filled before extra_cells is added.
  nlohmann::ordered_json& columns = json["columns"] = nlohmann::ordered_json::object();
  // A short row gets no keys for its missing fields, and of two equal header names the later
  // field's value stays.
  for (std::size_t i = 0; i < record.size() && i < header.size(); ++i) columns[header[i]] = record[i];
  if (CsvRecord beyond = CellsBeyondHeader(record, header.size()); !beyond.empty()) json["extra_cells"] = beyond;
  nlohmann::ordered_json match = MatchJson(run, withFit);
  for (auto& [key, value] : match.items()) json[key] = std::move(value);
  // Input that is not UTF-8 must not stop the batch: such bytes become U+FFFD.
  return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + '\n';
}
