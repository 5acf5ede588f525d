#include "cli/progress.h"

#include <unistd.h>

#include <string>

#include <fmt/format.h>

namespace {

constexpr int BarWidth = 30;
constexpr auto RedrawEvery = std::chrono::milliseconds(200);

std::string Duration(double seconds) {
  const auto whole = static_cast<long long>(seconds + 0.5);
  return fmt::format("{}:{:02}", whole / 60, whole % 60);
}

}  // namespace

ProgressBar::ProgressBar(long long totalBytes)
    : m_shown(isatty(STDERR_FILENO) == 1), m_totalBytes(totalBytes) {}

ProgressBar::~ProgressBar() {
  if (m_shown && m_lastDrawn != Clock::time_point{}) std::fputs("\r\033[K", stderr);
}

void ProgressBar::update(long long rowsDone, long long rowsRead, long long bytesRead) {
  const auto now = Clock::now();
  if (!m_shown || now - m_lastDrawn < RedrawEvery) return;
  m_lastDrawn = now;
  const double seconds = std::chrono::duration<double>(now - m_start).count();
  const double rate = seconds > 0 ? rowsDone / seconds : 0;
  std::string line = fmt::format("{} rows  {:.0f} rows/s", rowsDone, rate);
  if (m_totalBytes > 0 && rowsDone > 0) {
    const double read = std::min(1.0, static_cast<double>(bytesRead) / m_totalBytes);
    const double done = read * rowsDone / rowsRead;
    const int filled = static_cast<int>(done * BarWidth);
    line = fmt::format("[{}{}] {:3.0f}%  {}  {} left", std::string(filled, '#'),
                       std::string(BarWidth - filled, '.'), done * 100, line,
                       Duration(seconds * (1 - done) / done));
  }
  fmt::print(stderr, "\r{}\033[K", line);
  std::fflush(stderr);
}
