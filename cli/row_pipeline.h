#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "cli/csv_reader.h"
#include "cli/match_run.h"

// Converts rows on worker threads while the calling thread goes on reading
// and writing. Rows enter in input order and leave in the same order, each
// with its run, as soon as it and every row before it are converted. At most
// `capacity` rows are inside at once, so memory stays bounded, and no worker
// waits for the others: a slow row holds up only the writing, not the work.
class RowPipeline {
 public:
  using Convert = std::function<MatchRun(const CsvRecord&)>;

  RowPipeline(int jobs, std::size_t capacity, Convert convert);
  ~RowPipeline();  // stops the workers; rows not yet taken out are dropped
  RowPipeline(const RowPipeline&) = delete;
  RowPipeline& operator=(const RowPipeline&) = delete;

  using Converted = std::vector<std::pair<CsvRecord, MatchRun>>;

  // How many more rows fit in.
  std::size_t room() const;
  bool empty() const;
  // Rows in input order, at most room() of them.
  void push(std::vector<CsvRecord> records);
  // Waits until the oldest row is converted, then takes it out with every
  // converted row right behind it, in order. Not when empty().
  Converted popConverted();

 private:
  struct Slot {
    CsvRecord record;
    MatchRun run;
    bool done = false;
  };

  void work();

  const std::size_t m_capacity;
  const Convert m_convert;
  mutable std::mutex m_mutex;
  std::condition_variable m_rowAdded, m_rowDone;
  // Slots are only added at the back and removed at the front, which keeps
  // references to the others valid while a worker converts one unlocked.
  std::deque<Slot> m_window;
  std::size_t m_firstIndex = 0;  // input index of m_window.front()
  std::size_t m_nextIndex = 0;   // input index of the next row to convert
  bool m_stopping = false;
  std::vector<std::jthread> m_workers;
};
