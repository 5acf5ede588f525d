#pragma once

#include <chrono>
#include <cstddef>
#include <algorithm>
#include <cstdio>
#include <string>

// A one-line progress bar on standard error: rows done, rows per second and,
// when the input's size is known, the share read and the time left. It
// redraws its line in place, so it draws only where that line is its own:
// standard error is a terminal, and neither the output the run writes nor
// the input it reads (rows typed by hand) is that same terminal. What the
// shell left on standard input or output does not count when the run reads
// and writes files. A terminal that says it is dumb gets no escape codes:
// the line is cleared with blanks. The bar clears its line when the run ends.
class ProgressBar {
 public:
  // `totalBytes` is the input's size, or 0 when it is not known (a pipe);
  // without `wanted` (--no-progress, --quiet) it never draws. The run reads
  // `inputDescriptor` and writes `outputDescriptor`.
  ProgressBar(long long totalBytes, bool wanted, int inputDescriptor, int outputDescriptor);
  ~ProgressBar();
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;

  // `rowsDone` converted of `rowsRead` parsed from the first `bytesRead`
  // bytes; the rows still ahead are estimated from the bytes still ahead.
  void update(long long rowsDone, long long rowsRead, long long bytesRead);

 private:
  using Clock = std::chrono::steady_clock;

  void draw(const std::string& line);

  bool m_shown;
  bool m_plain;  // no escape codes
  long long m_totalBytes;
  std::size_t m_drawnWidth = 0;
  Clock::time_point m_start = Clock::now();
  Clock::time_point m_lastDrawn{};
};
