#include "cli/row_pipeline.h"

#include <pthread.h>

#include <csignal>

RowPipeline::RowPipeline(int jobs, std::size_t capacity, Convert convert)
    : m_capacity(capacity), m_convert(std::move(convert)) {
  // Ctrl+C must reach the reading thread, to cut short a read that waits
  // on a pipe; new threads inherit the mask of the thread that makes them.
  sigset_t interrupts, earlier;
  sigemptyset(&interrupts);
  sigaddset(&interrupts, SIGINT);
  sigaddset(&interrupts, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &interrupts, &earlier);
  for (int i = 0; i < jobs; ++i) m_workers.emplace_back([this] { work(); });
  pthread_sigmask(SIG_SETMASK, &earlier, nullptr);
}

RowPipeline::~RowPipeline() {
  {
    const std::lock_guard lock(m_mutex);
    m_stopping = true;
  }
  m_rowAdded.notify_all();
  m_workers.clear();  // joins
}

std::size_t RowPipeline::room() const {
  const std::lock_guard lock(m_mutex);
  return m_capacity - m_window.size();
}

bool RowPipeline::empty() const {
  const std::lock_guard lock(m_mutex);
  return m_window.empty();
}

// Rows go in and come out in groups, so that cheap rows (a failed parse is
// over in microseconds) do not cost the writer a wait and a wake-up each.
void RowPipeline::push(std::vector<CsvRecord> records) {
  if (records.empty()) return;
  {
    const std::lock_guard lock(m_mutex);
    for (CsvRecord& record : records) m_window.push_back(Slot{std::move(record), {}, false});
  }
  m_rowAdded.notify_all();
}

RowPipeline::Converted RowPipeline::popConverted() {
  std::unique_lock lock(m_mutex);
  m_rowDone.wait(lock, [this] { return m_window.front().done; });
  Converted converted;
  while (!m_window.empty() && m_window.front().done) {
    Slot& slot = m_window.front();
    converted.emplace_back(std::move(slot.record), std::move(slot.run));
    m_window.pop_front();
    ++m_firstIndex;
  }
  return converted;
}

// Takes the oldest row nobody has taken, converts it without the lock, and
// wakes the writer when it was the one the writer waits for.
void RowPipeline::work() {
  std::unique_lock lock(m_mutex);
  for (;;) {
    m_rowAdded.wait(lock, [this] { return m_stopping || m_nextIndex < m_firstIndex + m_window.size(); });
    if (m_stopping) return;
    const std::size_t index = m_nextIndex++;
    Slot& slot = m_window[index - m_firstIndex];
    lock.unlock();
    MatchRun run = m_convert(slot.record);
    lock.lock();
    slot.run = std::move(run);
    slot.done = true;
    if (index == m_firstIndex) m_rowDone.notify_one();
  }
}
