#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/conversion_report.h"
#include "frontend/batch/batch_output.h"
#include "frontend/batch/batch_rows.h"
#include "frontend/common/csv_reader.h"

// What the batch does for each row, split where the engine begins: the
// reading of a CSV line, the whole work of a worker (cells, run, result line)
// and the run alone. The time a row spends outside the engine is the first
// two less the last; each benchmark reports it per row (items).

namespace {

constexpr std::size_t Rows = 2000;

struct RowSample {
  std::string text;  // the header and the first Rows lines of the data set
  CsvRecord header;
  std::vector<CsvRecord> records;
  BatchLayout layout;
  Options options;
};

std::vector<CsvRecord> ReadAll(const std::string& text, CsvRecord& header) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(
      fmemopen(const_cast<char*>(text.data()), text.size(), "r"), &std::fclose);
  CsvReader reader(in.get());
  reader.next(header);
  std::vector<CsvRecord> records;
  for (CsvRecord record; reader.next(record);) records.push_back(record);
  return records;
}

const RowSample& Sample() {
  static const RowSample sample = [] {
    RowSample made;
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(RARA_MATCHES_CSV, "r"), &std::fclose);
    if (!file) throw std::runtime_error("cannot read " RARA_MATCHES_CSV);
    char line[4096];
    for (std::size_t i = 0; i <= Rows && std::fgets(line, sizeof line, file.get()); ++i) made.text += line;
    made.records = ReadAll(made.text, made.header);
    made.options.columns = {"odds_home", "odds_draw", "odds_away"};
    std::string problem;
    made.layout = *FindColumns(made.header, made.options.columns, problem);
    return made;
  }();
  return sample;
}

void ReadLines(benchmark::State& state) {
  const RowSample& sample = Sample();
  for (auto _ : state) {
    CsvRecord header;
    benchmark::DoNotOptimize(ReadAll(sample.text, header));
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * sample.records.size()));
}

void WorkerRow(benchmark::State& state) {
  const RowSample& sample = Sample();
  for (auto _ : state) {
    for (const CsvRecord& record : sample.records) {
      benchmark::DoNotOptimize(CsvResultLine(record, sample.header.size(),
                                             ConvertRow(record, sample.layout, sample.options)));
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * sample.records.size()));
}

void EngineRun(benchmark::State& state) {
  const RowSample& sample = Sample();
  std::vector<ConversionRequest> requests;
  for (const CsvRecord& record : sample.records) {
    requests.push_back({record[sample.layout.home], record[sample.layout.draw], record[sample.layout.away],
                        sample.options.precision, sample.options.water});
  }
  for (auto _ : state) {
    for (const ConversionRequest& request : requests) benchmark::DoNotOptimize(RunConversion(request));
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * requests.size()));
}

}  // namespace

BENCHMARK(ReadLines)->Name("BatchRows/read")->Unit(benchmark::kMillisecond);
BENCHMARK(WorkerRow)->Name("BatchRows/worker")->Unit(benchmark::kMillisecond);
BENCHMARK(EngineRun)->Name("BatchRows/engine")->Unit(benchmark::kMillisecond);
