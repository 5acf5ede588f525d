/*
 * Turns one data row of a CSV batch into a finished MatchRun. FindColumns reads the header once
 * into a BatchLayout, and ConvertRow then uses that layout for each record: RunRow checks the
 * width, builds the request and runs the match, NameWaterCell may reword the error, and the market
 * prices are taken last from the report. The layout holds bare positions, so it must come from the
 * header the records belong to. Failures travel as text in the run's error.
 */
#include "frontend/batch/batch_rows.h"

#include "frontend/common/cells.h"
#include "frontend/common/table_columns.h"

#include "engine/conversion_error.h"
#include "engine/number_text.h"

#include <algorithm>
#include <exception>
#include <set>
#include <vector>

#include <fmt/format.h>

namespace {

// The request of a row whose shape is right, or the message why there is none.
std::optional<std::string> FillRequest(const CsvRecord& record, const BatchLayout& layout,
                                       const Options& options, ConversionRequest& request) {
  // These reads have no bounds check of their own; RunRow has already compared the record's size
  // with the layout's width.
  request.homeOddsText = record[layout.home];
  request.drawOddsText = record[layout.draw];
  request.awayOddsText = record[layout.away];
  // Decimal texts go to the request untouched, while other formats are rewritten in place as
  // decimal text, such as American "-125" to a text for 1.8. The first refusal ends the row, so a
  // later bad odds column goes unreported.
  if (options.oddsFormat != OddsFormat::Decimal) {
    std::string* texts[3] = {&request.homeOddsText, &request.drawOddsText, &request.awayOddsText};
    for (int i = 0; i < 3; ++i) {
      try {
        *texts[i] = DecimalPriceText(*texts[i], options.oddsFormat);
      } catch (const CellRefusal& refusal) {
        return fmt::format("column '{}': {}", Printable(options.columns[i], 40), refusal.what());
      }
    }
  }
  request.precision = options.precision;
  request.totalWaterText = options.water;
  request.keepFitLevels = options.detail;
  // The water stays text here and is not checked, unlike the precision below, so a bad one
  // surfaces only in the run.
  if (layout.water && !record[*layout.water].empty()) request.totalWaterText = record[*layout.water];
  if (layout.precision && !record[*layout.precision].empty()) {
    const std::string& cell = record[*layout.precision];
    const auto precision = PrecisionFromText(cell);
    if (!precision) {
      return fmt::format("precision '{}' is not a whole number from {} to {}", cell, MinPrecision, MaxPrecision);
    }
    request.precision = *precision;
  }
  return std::nullopt;
}

}  // namespace

std::optional<BatchLayout> FindColumns(const CsvRecord& header, const std::array<std::string, 3>& names,
                                       std::string& problem) {
  std::array<std::size_t, 3> odds{};
  for (std::size_t i = 0; i < names.size(); ++i) {
    const auto column = RequiredColumn(header, names[i], problem);
    if (!column) return std::nullopt;
    odds[i] = *column;
  }
  const auto precision = ColumnNamed(header, "precision", problem);
  const auto water = ColumnNamed(header, "water", problem);
  // An optional column that is absent and one named twice both come back empty; only `problem`
  // tells them apart. It must therefore be empty when this function is called, or a good header is
  // refused.
  if (!problem.empty()) return std::nullopt;
  // The values follow the order of BatchLayout's fields. Swapping two positions there would still
  // compile and read the wrong cells.
  BatchLayout layout{header.size(), odds[0], odds[1], odds[2], precision, water, {}, {}};
  if (water) layout.waterName = fmt::format("column '{}'", Printable(header[*water], 40));
  return layout;
}

std::optional<std::string> JsonLinesNameProblem(const CsvRecord& header) {
  std::set<std::string_view> names;
  for (const std::string& name : header) {
    // The set holds views into `header`, which outlives it. The name reported is the first to
    // repeat an earlier one.
    if (!names.insert(name).second)
      return fmt::format("column '{}' is named twice; --format jsonl needs distinct names", Printable(name));
  }
  return std::nullopt;
}

namespace {

MatchRun RunRow(const CsvRecord& record, const BatchLayout& layout, const Options& options) {
  MatchRun run;
  try {
    // This has to come before any cell is read, since every position in the layout is below
    // `width` but not necessarily below the size of a short row.
    if (record.size() != layout.width) {
      run.error = fmt::format("the row has {} fields where the header has {}", record.size(), layout.width);
      return run;
    }
    if (auto problem = FillRequest(record, layout, options, run.request)) {
      run.error = std::move(problem);
      return run;
    }
    if (!options.model.enabled) return RunMatch(run.request);
    try {
      // The quotes are read before RunMatch is entered, so a refused quote cell fails the row
      // without running the match. `run` keeps the request filled so far.
      return RunMatch(run.request, QuotesOfRow(record, layout.quotes), options.model.model);
    } catch (const ConversionError& error) {
      run.error = ShownMessage(error.message());
      return run;
    } catch (const CellRefusal& error) {
      run.error = error.what();
      return run;
    }
  } catch (const std::exception& error) {
    // Only running out of memory gets here; the row still gets its line.
    run.error = error.what();
    return run;
  }
}

// The run reads the water only once the prices are made, after the two
// header lines of the first market's report, so a water cell that is no
// number fails the row there; that failure is the cell's, and says so.
void NameWaterCell(const CsvRecord& record, const BatchLayout& layout, MatchRun& run) {
  // An empty water cell means the option's water was used, so the cell cannot be to blame. The
  // width test must stand before the cell is indexed.
  if (!run.error || !layout.water || record.size() != layout.width || record[*layout.water].empty()) return;
  const ConversionReport& report = run.report;
  if (report.failure->kind != ConversionErrorKind::NotANumber || report.reportLines.size() != 2) return;
  try {
    // Called only to see whether it throws; the value is dropped.
    StrictFloat(record[*layout.water]);
    return;  // a water that reads is not what failed
  } catch (const ConversionError&) {
  }
  run.error = fmt::format("{}: {}", layout.waterName, *run.error);
}

}  // namespace

MatchRun ConvertRow(const CsvRecord& record, const BatchLayout& layout, const Options& options) {
  MatchRun run = RunRow(record, layout, options);
  // NameWaterCell dereferences the report's failure, so it is called only when there is one.
  if (run.report.failure) NameWaterCell(record, layout, run);
  // Done for failed rows too, so that they also carry the markets asked for.
  if (options.markets) run.markets = MarketsOfRun(run.report, *options.markets);
  return run;
}
