#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "frontend/common/csv_reader.h"

// `jobs` threads running `work`, started with Ctrl+C and SIGTERM blocked, so
// that those signals reach the reading thread and not a worker.
std::vector<std::jthread> StartWorkers(int jobs, const std::function<void()>& work);

// Converts rows on worker threads while the calling thread goes on reading
// and writing. Rows enter in input order and leave in the same order, each
// with its result, as soon as it and every row before it are converted. At
// most `capacity` rows are inside at once, so memory stays bounded, and no
// worker waits for the others: a slow row holds up only the writing, not the
// work. `Result` is what converting a row gives: a batch's written row, a
// backtest's checked match. The conversion also gets the row's index in the
// input, counted from 0.
template <class Result>
class RowPipelineOf {
 public:
  using Convert = std::function<Result(const CsvRecord&, std::size_t index)>;

  RowPipelineOf(int jobs, std::size_t capacity, Convert convert)
      : m_capacity(capacity), m_convert(std::move(convert)) {
    m_workers = StartWorkers(jobs, [this] { work(); });
  }
  // Stops the workers; rows not yet taken out are dropped.
  ~RowPipelineOf() {
    {
      const std::lock_guard lock(m_mutex);
      m_stopping = true;
    }
    m_rowAdded.notify_all();
    m_workers.clear();  // joins
  }
  RowPipelineOf(const RowPipelineOf&) = delete;
  RowPipelineOf& operator=(const RowPipelineOf&) = delete;

  using Converted = std::vector<std::pair<CsvRecord, Result>>;

  // How many more rows fit in.
  std::size_t room() const {
    const std::lock_guard lock(m_mutex);
    return m_capacity - m_window.size();
  }
  bool empty() const {
    const std::lock_guard lock(m_mutex);
    return m_window.empty();
  }

  // Rows in input order, at most room() of them. Rows go in and come out in
  // groups, so that cheap rows (a failed parse is over in microseconds) do
  // not cost the writer a wait and a wake-up each.
  void push(std::vector<CsvRecord> records) {
    if (records.empty()) return;
    {
      const std::lock_guard lock(m_mutex);
      for (CsvRecord& record : records) m_window.push_back(Slot{std::move(record), {}, false});
    }
    m_rowAdded.notify_all();
  }

  // Waits until the oldest row is converted, then takes it out with every
  // converted row right behind it, in order. Not when empty().
  Converted popConverted() {
    std::unique_lock lock(m_mutex);
    m_rowDone.wait(lock, [this] { return m_window.front().done; });
    Converted converted;
    while (!m_window.empty() && m_window.front().done) {
      Slot& slot = m_window.front();
      converted.emplace_back(std::move(slot.record), std::move(slot.result));
      m_window.pop_front();
      ++m_firstIndex;
    }
    return converted;
  }

 private:
  struct Slot {
    CsvRecord record;
    Result result;
    bool done = false;
  };

  // Takes the oldest row nobody has taken, converts it without the lock, and
  // wakes the writer when it was the one the writer waits for.
  void work() {
    std::unique_lock lock(m_mutex);
    for (;;) {
      m_rowAdded.wait(lock, [this] { return m_stopping || m_nextIndex < m_firstIndex + m_window.size(); });
      if (m_stopping) return;
      const std::size_t index = m_nextIndex++;
      Slot& slot = m_window[index - m_firstIndex];
      lock.unlock();
      Result result = m_convert(slot.record, index);
      lock.lock();
      slot.result = std::move(result);
      slot.done = true;
      if (index == m_firstIndex) m_rowDone.notify_one();
    }
  }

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

