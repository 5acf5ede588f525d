#include "cli/batch.h"

#include <optional>
#include <stdexcept>

#include <fmt/format.h>
#include <fmt/ostream.h>

#include "cli/input_file.h"
#include "cli/interruption.h"
#include "cli/output_file.h"
#include "cli/progress.h"
#include "cli/record_reading.h"
#include "frontend/batch/batch_output.h"
#include "frontend/batch/batch_run.h"
#include "frontend/common/csv_reader.h"
#include "frontend/common/row_failures.h"

namespace {

// The rows of a batch that failed, and the signal that stopped it early, if
// one did.
struct BatchEnd {
  RowFailures failures;
  int interruptedBy = 0;
};

class RowFormat {
 public:
  RowFormat(const Options& options, CsvRecord header) : m_options(options), m_header(std::move(header)) {}

  // What goes before the first row: the CSV header line, nothing for JSON Lines.
  std::string headerText() const {
    return m_options.format == OutputFormat::Csv ? CsvHeaderLine(m_header, m_options.markets) : "";
  }

  // The row's line; `rowNumber` counts the input's rows from 1.
  std::string row(const CsvRecord& record, long long rowNumber, const MatchRun& run) const {
    if (m_options.format == OutputFormat::Csv) return CsvResultLine(record, m_header.size(), run);
    return JsonResultLine(m_header, record, rowNumber, run, m_options.detail);
  }

 private:
  const Options& m_options;
  CsvRecord m_header;
};

// Writes each row as soon as it and all rows before it are converted; rows
// from a pipe or a terminal are handed on at once, not kept in the output's
// buffer. A signal stops it between rows: the rows still in the pipeline are
// dropped, so the output ends with the last whole row. A record too long
// ends the reading; the rows before it are all written, and then it is
// thrown. A failed write throws WriteError.
BatchEnd ConvertAll(CsvReader& reader, const BatchLayout& layout, const RowFormat& format, const Options& options,
                    std::FILE* in, OutputFile& output, const Interruption& interruption) {
  ProgressBar progress(InputSize(in), options.progress, fileno(in), output.descriptor());
  CsvRowSource source(reader, &interruption);
  BatchLoop<std::string> loop(
      source, layout, options,
      [&](const CsvRecord& record, std::size_t index, const MatchRun& run) {
        return format.row(record, static_cast<long long>(index) + 1, run);
      },
      [&](const CsvRecord&, std::string& text) { output.stream() << text; },
      [&](long long rowsDone) {
        // A full disk ends the batch now, not after the rest of the input.
        if (reader.streaming()) output.flush();
        output.check();
        // The header is one of the records parsed.
        progress.update(rowsDone, reader.recordsParsed() - 1, reader.bytesRead());
      });
  loop.run();
  const ReadingStop& stop = source.stop();
  if (stop.tooLong && !stop.signal) throw *stop.tooLong;
  return {loop.failures(), stop.signal};
}

// The header's problem for this batch, or nothing.
std::optional<std::string> HeaderProblem(const CsvRecord& header, const Options& options,
                                         std::optional<BatchLayout>& layout) {
  if (auto problem = NotTextProblem(header)) return problem;
  std::string problem;
  layout = BatchLayoutOf(header, options, problem);
  if (!layout) return problem;
  return std::nullopt;
}

ExitStatus Interrupted(int signal, long long rows, std::ostream& err) {
  fmt::print(err, "rara-cli: error: interrupted after writing {} rows\n", rows);
  return InterruptedBy(signal);
}

// What the batch says and returns once its rows are written and flushed.
ExitStatus Verdict(const BatchEnd& end, const CsvReader& reader, const std::string& inputName, bool quiet,
                   std::ostream& err) {
  const RowFailures& failures = end.failures;
  if (end.interruptedBy != 0) return Interrupted(end.interruptedBy, failures.rows(), err);
  if (reader.endedInQuotes()) {
    fmt::print(err, "rara-cli: error: {}\n", QuoteLeftOpenMessage(inputName, failures.rows()));
    return ExitStatus::Usage;
  }
  if (failures.failed() == 0) return ExitStatus::Success;
  if (!quiet) {
    err << "rara-cli: "
        << FailureSummary(failures.failed(), failures.rows(), failures.byMessage(), "failed", "messages");
  }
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
    const BatchEnd end = ConvertAll(reader, *layout, format, options, in, output, interruption);
    output.flush();
    return Verdict(end, reader, shownName, options.quiet, err);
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
