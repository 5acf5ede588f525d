#include "cli/batch.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <fmt/ostream.h>

#include "cli/input_file.h"
#include "cli/interruption.h"
#include "cli/output_file.h"
#include "cli/progress.h"
#include "cli/record_reading.h"
#include "frontend/batch_output.h"
#include "frontend/batch_rows.h"
#include "frontend/csv_reader.h"
#include "frontend/row_pipeline.h"

namespace {

// Rows read ahead per worker: enough that no worker runs dry while the
// writer waits for a slow row, and little memory however long the input.
constexpr std::size_t RowsInFlightPerJob = 64;
constexpr std::size_t MessagesShown = 5;

// The failures of a batch, counted per message, and the signal that
// stopped it early, if one did.
struct FailureTally {
  long long rows = 0;
  long long failed = 0;
  std::map<std::string, long long> byMessage;
  int interruptedBy = 0;
};

// A row as the batch writes it, made on the worker that converted it so
// that the writing thread has only to write it: the text, and the message of
// a row that failed.
struct WrittenRow {
  std::string text;
  std::optional<std::string> error;
};

class RowFormat {
 public:
  RowFormat(const Options& options, CsvRecord header) : m_options(options), m_header(std::move(header)) {}

  // What goes before the first row: the CSV header line, nothing for JSON Lines.
  std::string headerText() const {
    return m_options.format == OutputFormat::Csv ? CsvHeaderLine(m_header, m_options.markets) : "";
  }

  // The row's line; `rowNumber` counts the input's rows from 1.
  WrittenRow row(const CsvRecord& record, long long rowNumber, const MatchRun& run) const {
    if (m_options.format == OutputFormat::Csv) return {CsvResultLine(record, m_header.size(), run), run.error};
    return {JsonResultLine(m_header, record, rowNumber, run, m_options.detail), run.error};
  }

 private:
  const Options& m_options;
  CsvRecord m_header;
};

void Tally(FailureTally& tally, const WrittenRow& row) {
  ++tally.rows;
  if (!row.error) return;
  ++tally.failed;
  ++tally.byMessage[*row.error];
}

// "3 of 120 rows failed:" and the most frequent messages with their counts.
void ReportFailures(const FailureTally& tally, std::ostream& err) {
  fmt::print(err, "rara-cli: {} of {} rows failed:\n", tally.failed, tally.rows);
  std::vector<std::pair<long long, std::string>> messages;
  for (const auto& [message, count] : tally.byMessage) messages.emplace_back(count, message);
  std::stable_sort(messages.begin(), messages.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  for (std::size_t i = 0; i < messages.size() && i < MessagesShown; ++i) {
    fmt::print(err, "  {:>8}  {}\n", messages[i].first, Printable(messages[i].second));
  }
  if (messages.size() > MessagesShown) fmt::print(err, "  and {} other messages\n", messages.size() - MessagesShown);
}

// Keeps the pipeline full while writing each row as soon as it and all rows
// before it are converted; rows from a pipe or a terminal are handed on at
// once, not kept in the output's buffer. A signal stops it between rows: the
// rows still in the pipeline are dropped, so the output ends with the last
// whole row. A record too long ends the reading; the rows before it are all
// written, and then it is thrown. A failed write throws WriteError.
FailureTally ConvertAll(CsvReader& reader, const BatchLayout& layout, const RowFormat& format,
                        const Options& options, std::FILE* in, OutputFile& output,
                        const Interruption& interruption) {
  FailureTally tally;
  ProgressBar progress(InputSize(in), options.progress, fileno(in), output.descriptor());
  RowPipelineOf<WrittenRow> pipeline(
      options.jobs, RowsInFlightPerJob * static_cast<std::size_t>(options.jobs),
      [&](const CsvRecord& record, std::size_t index) {
        return format.row(record, static_cast<long long>(index) + 1, ConvertRow(record, layout, options));
      });
  ReadingStop stop;
  for (bool more = true;;) {
    std::vector<CsvRecord> records =
        ReadRecords(reader, pipeline.room(), pipeline.empty(), more, &interruption, stop);
    if (stop.signal != 0) break;
    pipeline.push(std::move(records));
    if (pipeline.empty()) break;
    for (const auto& [record, row] : pipeline.popConverted()) {
      output.stream() << row.text;
      Tally(tally, row);
    }
    // A full disk ends the batch now, not after the rest of the input.
    if (reader.streaming()) output.flush();
    output.check();
    // The header is one of the records parsed.
    progress.update(tally.rows, reader.recordsParsed() - 1, reader.bytesRead());
  }
  tally.interruptedBy = stop.signal;
  if (stop.tooLong && !stop.signal) throw *stop.tooLong;
  return tally;
}

// A control byte (other than a line break or a tab) in the header line means
// the input is no text at all, which deserves a plainer message than a list
// of columns full of noise.
std::optional<unsigned char> ControlByte(const CsvRecord& header) {
  for (const std::string& field : header) {
    for (const char c : field) {
      const auto byte = static_cast<unsigned char>(c);
      if ((byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') || byte == 0x7F) return byte;
    }
  }
  return std::nullopt;
}

// A JSON Lines row holds its columns by name, so two columns of one name
// would lose one of them there.
std::optional<std::string> TwiceNamed(const CsvRecord& header) {
  std::set<std::string_view> names;
  for (const std::string& name : header) {
    if (!names.insert(name).second) return name;
  }
  return std::nullopt;
}

// The header's problem for this batch, or nothing.
std::optional<std::string> HeaderProblem(const CsvRecord& header, const Options& options,
                                         std::optional<BatchLayout>& layout) {
  if (const auto byte = ControlByte(header)) {
    return fmt::format("not CSV text: the header line holds the control byte 0x{:02X}", *byte);
  }
  std::string problem;
  layout = FindColumns(header, options.columns, problem);
  if (!layout) return problem;
  if (options.model.enabled) {
    const auto quotes = FindQuoteColumns(header, options.model, problem);
    if (!quotes) return problem;
    layout->quotes = *quotes;
  }
  if (options.format == OutputFormat::Jsonl) {
    if (const auto name = TwiceNamed(header)) {
      return fmt::format("column '{}' is named twice; --format jsonl needs distinct names", Printable(*name));
    }
  }
  return std::nullopt;
}

ExitStatus Interrupted(int signal, long long rows, std::ostream& err) {
  fmt::print(err, "rara-cli: error: interrupted after writing {} rows\n", rows);
  return InterruptedBy(signal);
}

// What the batch says and returns once its rows are written and flushed.
ExitStatus Verdict(const FailureTally& tally, const CsvReader& reader, const std::string& inputName,
                   bool quiet, std::ostream& err) {
  if (tally.interruptedBy != 0) return Interrupted(tally.interruptedBy, tally.rows, err);
  if (reader.endedInQuotes()) {
    fmt::print(err, "rara-cli: error: {}\n", QuoteLeftOpenMessage(inputName, tally.rows));
    return ExitStatus::Usage;
  }
  if (tally.failed == 0) return ExitStatus::Success;
  if (!quiet) ReportFailures(tally, err);
  return ExitStatus::Failure;
}

// Reads the header line and checks it; a message and Usage when it will not do.
std::optional<ExitStatus> ReadHeader(CsvReader& reader, const Options& options, const std::string& inputName,
                                     const Interruption& interruption, CsvRecord& header,
                                     std::optional<BatchLayout>& layout, std::ostream& err) {
  try {
    if (!reader.next(header)) {
      fmt::print(err, "rara-cli: error: {}: no header line\n", inputName);
      return ExitStatus::Usage;
    }
  } catch (const CsvReadInterrupted&) {
    return Interrupted(interruption.signal(), 0, err);
  }
  if (const auto problem = HeaderProblem(header, options, layout)) {
    fmt::print(err, "rara-cli: error: {}: {}\n", inputName, *problem);
    return ExitStatus::Usage;
  }
  return std::nullopt;
}

}  // namespace

ExitStatus RunBatch(const Options& options, std::FILE* in, const std::string& inputName, OutputFile& output,
                    std::ostream& err, const Interruption& interruption) {
  const std::string shownName = Printable(inputName);
  try {
    CsvReader reader(in);
    CsvRecord header;
    std::optional<BatchLayout> layout;
    if (const auto status = ReadHeader(reader, options, shownName, interruption, header, layout, err)) {
      return *status;
    }
    const RowFormat format(options, header);
    output.stream() << format.headerText();
    if (reader.streaming()) output.flush();
    const FailureTally tally = ConvertAll(reader, *layout, format, options, in, output, interruption);
    output.flush();
    return Verdict(tally, reader, shownName, options.quiet, err);
  } catch (const CsvRecordTooLong& error) {
    // The rows before it are written; they stay.
    output.flush();
    fmt::print(err, "rara-cli: error: {}: {} is longer than {} MiB (a quote left open?); stopped there\n",
               shownName, RecordName(error.recordIndex), CsvReader::MaxRecordBytes >> 20);
    return ExitStatus::Usage;
  } catch (const std::runtime_error& error) {
    fmt::print(err, "rara-cli: error: {}: {}\n", shownName, error.what());
    return ExitStatus::Usage;
  }
}
