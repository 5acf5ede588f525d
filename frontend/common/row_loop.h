#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <utility>
#include <vector>

#include "frontend/common/csv_reader.h"
#include "frontend/common/row_pipeline.h"

// The one loop every front end runs its rows through: a batch over a file or
// a frame, a backtest over either. A front end gives only its I/O: where the
// rows come from (a RowSource), what a converted row becomes on its worker,
// where it goes in input order (the sink), and what to do after each bunch
// (a progress bar, a flush). The loop keeps the pipeline full, hands each row
// on as soon as it and every row before it are done, and stops between
// bunches when the source says so.

// A front end's rows, in input order.
class RowSource {
 public:
  virtual ~RowSource() = default;

  // Appends up to `room` more rows to `rows`; none once the input has ended.
  // `idle` says no row is in flight, so the source may wait for input (a
  // pipe, a terminal) without holding up any row. Returns false when the
  // run must stop now (a signal): the rows in flight and those just taken
  // are then dropped.
  virtual bool take(std::vector<CsvRecord>& rows, std::size_t room, bool idle) = 0;
};

// Rows read ahead per worker: enough that no worker runs dry while the sink
// waits for a slow row, and little memory however long the input.
constexpr std::size_t RowsInFlightPerJob = 64;

template <class Result>
class RowLoop {
 public:
  // Runs on the workers: a row and its index in the input, from 0.
  using Convert = std::function<Result(const CsvRecord&, std::size_t index)>;
  // Runs on the calling thread, row by row in input order.
  using Sink = std::function<void(const CsvRecord&, Result&)>;
  // Runs on the calling thread after each bunch handed on, with the count
  // of rows handed on so far.
  using AfterBunch = std::function<void(long long rowsDone)>;

  RowLoop(RowSource& source, int jobs, Convert convert, Sink sink, AfterBunch afterBunch = {})
      : m_source(source),
        m_sink(std::move(sink)),
        m_afterBunch(std::move(afterBunch)),
        m_pipeline(jobs, RowsInFlightPerJob * static_cast<std::size_t>(jobs),
                   [convert = std::move(convert)](const CsvRecord& record, std::size_t index) {
                     return Outcome::Of([&] { return convert(record, index); });
                   }) {}

  // One bunch: takes what rows fit, then waits for the oldest in flight and
  // hands on every row done in order. False once every row is handed on, or
  // when the source stopped the run. A conversion that threw (only running
  // out of memory does) throws here, on the calling thread.
  bool step() {
    std::vector<CsvRecord> rows;
    if (!m_source.take(rows, m_pipeline.room(), m_pipeline.empty())) {
      m_stopped = true;
      return false;
    }
    m_pipeline.push(std::move(rows));
    if (m_pipeline.empty()) return false;
    for (auto& [record, outcome] : m_pipeline.popConverted()) {
      if (outcome.failure) std::rethrow_exception(outcome.failure);
      ++m_rowsDone;
      m_sink(record, outcome.result);
    }
    if (m_afterBunch) m_afterBunch(m_rowsDone);
    return true;
  }

  // Every step until the last.
  void run() {
    while (step()) {
    }
  }

  long long rowsDone() const { return m_rowsDone; }
  // Whether the source stopped the run before its end.
  bool stopped() const { return m_stopped; }

 private:
  // A worker's result, or what it threw, which no worker thread may let out.
  struct Outcome {
    Result result{};
    std::exception_ptr failure;

    template <class Make>
    static Outcome Of(Make make) {
      try {
        return {make(), nullptr};
      } catch (...) {
        return {Result{}, std::current_exception()};
      }
    }
  };

  RowSource& m_source;
  Sink m_sink;
  AfterBunch m_afterBunch;
  long long m_rowsDone = 0;
  bool m_stopped = false;
  RowPipelineOf<Outcome> m_pipeline;  // last: its workers stop first
};
