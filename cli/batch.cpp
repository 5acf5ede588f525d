#include "cli/batch.h"

#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <vector>

#include <fmt/format.h>
#include <fmt/ostream.h>

#include "cli/batch_output.h"
#include "cli/batch_rows.h"
#include "cli/csv_reader.h"
#include "cli/progress.h"
#include "cli/row_pipeline.h"

namespace {

// Rows read ahead per worker: enough that no worker runs dry while the
// writer waits for a slow row, and little memory however long the input.
constexpr std::size_t RowsInFlightPerJob = 64;
constexpr std::size_t MessagesShown = 5;

// The output stream failed (a full disk, a closed file); named by the caller.
struct OutputError : std::runtime_error {
  OutputError() : std::runtime_error("cannot write") {}
};

// The failures of a batch, counted per message.
struct FailureTally {
  long long rows = 0;
  long long failed = 0;
  std::map<std::string, long long> byMessage;
};

long long InputSize(std::FILE* in) {
  struct stat info {};
  if (fstat(fileno(in), &info) != 0 || !S_ISREG(info.st_mode)) return 0;
  return static_cast<long long>(info.st_size);
}

class BatchWriter {
 public:
  BatchWriter(const Options& options, CsvRecord header, std::ostream& out)
      : m_options(options), m_header(std::move(header)), m_out(out) {
    if (options.format == OutputFormat::Csv) m_out << CsvHeaderLine(m_header);
  }

  void write(const CsvRecord& record, const MatchRun& run) {
    ++m_rowNumber;
    if (m_options.format == OutputFormat::Csv) {
      m_out << CsvResultLine(record, m_header.size(), run);
    } else {
      m_out << JsonResultLine(m_header, record, m_rowNumber, run, m_options.detail);
    }
  }

 private:
  const Options& m_options;
  CsvRecord m_header;
  std::ostream& m_out;
  long long m_rowNumber = 0;
};

void Tally(FailureTally& tally, const MatchRun& run) {
  ++tally.rows;
  if (run.completed()) return;
  ++tally.failed;
  ++tally.byMessage[*run.error];
}

// "3 of 120 rows failed:" and the most frequent messages with their counts.
void ReportFailures(const FailureTally& tally, std::ostream& err) {
  fmt::print(err, "rara-cli: {} of {} rows failed:\n", tally.failed, tally.rows);
  std::vector<std::pair<long long, std::string>> messages;
  for (const auto& [message, count] : tally.byMessage) messages.emplace_back(count, message);
  std::stable_sort(messages.begin(), messages.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  for (std::size_t i = 0; i < messages.size() && i < MessagesShown; ++i) {
    fmt::print(err, "  {:>8}  {}\n", messages[i].first, messages[i].second);
  }
  if (messages.size() > MessagesShown) fmt::print(err, "  and {} other messages\n", messages.size() - MessagesShown);
}

// Keeps the pipeline full while writing each row as soon as it and all rows
// before it are converted.
FailureTally ConvertAll(CsvReader& reader, const BatchLayout& layout, BatchWriter& writer,
                        const Options& options, long long inputSize, std::ostream& out) {
  FailureTally tally;
  ProgressBar progress(inputSize);
  RowPipeline pipeline(options.jobs, RowsInFlightPerJob * static_cast<std::size_t>(options.jobs),
                       [&](const CsvRecord& record) { return ConvertRow(record, layout, options); });
  for (bool more = true;;) {
    std::vector<CsvRecord> records;
    for (CsvRecord record; more && records.size() < pipeline.room() && (more = reader.next(record));) {
      records.push_back(std::move(record));
    }
    pipeline.push(std::move(records));
    if (pipeline.empty()) break;
    for (const auto& [record, run] : pipeline.popConverted()) {
      writer.write(record, run);
      Tally(tally, run);
    }
    if (!out) throw OutputError();
    // The header is one of the records parsed.
    progress.update(tally.rows, reader.recordsParsed() - 1, reader.bytesRead());
  }
  return tally;
}

}  // namespace

ExitStatus RunBatch(const Options& options, std::FILE* in, const std::string& inputName, std::ostream& out,
                    std::ostream& err) {
  try {
    CsvReader reader(in);
    CsvRecord header;
    if (!reader.next(header)) {
      fmt::print(err, "rara-cli: error: {}: no header line\n", inputName);
      return ExitStatus::Usage;
    }
    std::string problem;
    const auto layout = FindColumns(header, options.columns, problem);
    if (!layout) {
      fmt::print(err, "rara-cli: error: {}: {}\n", inputName, problem);
      return ExitStatus::Usage;
    }
    BatchWriter writer(options, header, out);
    const FailureTally tally = ConvertAll(reader, *layout, writer, options, InputSize(in), out);
    out.flush();
    if (!out) throw OutputError();
    if (tally.failed == 0) return ExitStatus::Success;
    ReportFailures(tally, err);
    return ExitStatus::Failure;
  } catch (const OutputError&) {
    fmt::print(err, "rara-cli: error: cannot write {}\n", options.output.empty() ? "standard output" : options.output);
    return ExitStatus::Usage;
  } catch (const std::runtime_error& error) {
    fmt::print(err, "rara-cli: error: {}: {}\n", inputName, error.what());
    return ExitStatus::Usage;
  }
}
