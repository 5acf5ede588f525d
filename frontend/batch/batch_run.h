#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "frontend/batch/batch_rows.h"
#include "frontend/common/row_failures.h"
#include "frontend/common/row_loop.h"

// A batch from its header to its last row, for rara-cli --batch over a file
// and convert_frame over a frame: the header's check, the rows' conversion
// on `options.jobs` workers and the count of the rows that failed. The
// front end gives its rows and says what becomes of each converted row.

// A header line holding a control byte (other than a line break or a tab)
// came from an input that is no text at all, which deserves a plainer
// message than a list of columns full of noise.
//   "home,dr\x01aw" -> "not CSV text: the header line holds the control byte 0x01"
std::optional<std::string> NotTextProblem(const CsvRecord& header);

// Where the batch finds its cells in rows under `header`: the odds, the
// optional precision and water columns, the market model's quote columns.
// Nothing, with `problem` set, when a column is missing or named twice, or
// for JSON Lines (which holds the columns by name) when two columns share a
// name.
//   home,draw,away,x,x with --format jsonl
//     -> "column 'x' is named twice; --format jsonl needs distinct names"
std::optional<BatchLayout> BatchLayoutOf(const CsvRecord& header, const Options& options, std::string& problem);

// `Made` is what a front end makes of a converted row, on the worker that
// converted it, so that the calling thread has only to put it in place: a
// file's line of text, or nothing for a frame whose cells the worker stores
// itself.
template <class Made>
class BatchLoop {
 public:
  // On the workers: the row, its index in the input from 0, and its run.
  using Make = std::function<Made(const CsvRecord&, std::size_t index, const MatchRun&)>;
  // On the calling thread, in input order.
  using Sink = std::function<void(const CsvRecord&, Made&)>;
  using AfterBunch = typename RowLoop<std::pair<Made, std::optional<std::string>>>::AfterBunch;

  BatchLoop(RowSource& source, const BatchLayout& layout, const Options& options, Make make, Sink sink,
            AfterBunch afterBunch = {})
      : m_loop(
            source, options.jobs,
            [&layout, &options, make = std::move(make)](const CsvRecord& record, std::size_t index) {
              MatchRun run = ConvertRow(record, layout, options);
              return Row{make(record, index, run), std::move(run.error)};
            },
            [this, sink = std::move(sink)](const CsvRecord& record, Row& row) {
              m_failures.add(row.second ? &*row.second : nullptr);
              sink(record, row.first);
            },
            std::move(afterBunch)) {}

  // As RowLoop's.
  bool step() { return m_loop.step(); }
  void run() { m_loop.run(); }
  bool stopped() const { return m_loop.stopped(); }
  const RowFailures& failures() const { return m_failures; }

 private:
  using Row = std::pair<Made, std::optional<std::string>>;

  RowFailures m_failures;
  RowLoop<Row> m_loop;  // last: its workers stop first
};
