#pragma once

#include <chrono>
#include <cstdio>

// A one-line progress bar on standard error: rows done, rows per second and,
// when the input's size is known, the share read and the time left. It draws
// only when standard error is a terminal, so it never lands in a file or a
// pipe, and it clears its line when the batch ends.
class ProgressBar {
 public:
  // `totalBytes` is the input's size, or 0 when it is not known (a pipe).
  explicit ProgressBar(long long totalBytes);
  ~ProgressBar();
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;

  // `rowsDone` converted of `rowsRead` parsed from the first `bytesRead`
  // bytes; the rows still ahead are estimated from the bytes still ahead.
  void update(long long rowsDone, long long rowsRead, long long bytesRead);

 private:
  using Clock = std::chrono::steady_clock;

  bool m_shown;
  long long m_totalBytes;
  Clock::time_point m_start = Clock::now();
  Clock::time_point m_lastDrawn{};
};
