/*
 * Draws and erases the progress line on standard error. The constructor settles once whether the
 * bar shows at all and whether the terminal takes escape codes; update() then works out the
 * figures and passes a finished line to draw(), at most once per RedrawEvery. draw() remembers the
 * widest line so far, which tells the destructor whether there is anything to clear and how many
 * blanks cover it.
 */
#include "cli/progress.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include <fmt/format.h>

namespace {

constexpr int BarWidth = 30;
constexpr auto RedrawEvery = std::chrono::milliseconds(200);

// Rounds to the nearest second and has no hours: 3725.4 gives "62:05".
std::string Duration(double seconds) {
  const auto whole = static_cast<long long>(seconds + 0.5);
  return fmt::format("{}:{:02}", whole / 60, whole % 60);
}

// Whether `descriptor` is the terminal standard error is.
bool IsErrorTerminal(int descriptor) {
  struct stat error {}, other {};
  return isatty(descriptor) == 1 && fstat(STDERR_FILENO, &error) == 0 && fstat(descriptor, &other) == 0 &&
         error.st_rdev == other.st_rdev;
}

bool TerminalIsDumb() {
  const char* term = std::getenv("TERM");
  return term == nullptr || std::string_view(term).empty() || std::string_view(term) == "dumb";
}

}  // namespace

ProgressBar::ProgressBar(long long totalBytes, bool wanted, int inputDescriptor, int outputDescriptor)
    : m_shown(wanted && isatty(STDERR_FILENO) == 1 && !IsErrorTerminal(outputDescriptor) &&
              !IsErrorTerminal(inputDescriptor)),
      m_plain(TerminalIsDumb()),
      m_totalBytes(totalBytes) {}

ProgressBar::~ProgressBar() {
  // A width of 0 means nothing was ever drawn, so a hidden bar leaves standard error untouched.
  if (m_drawnWidth == 0) return;
  if (m_plain) {
    std::fputs(("\r" + std::string(m_drawnWidth, ' ') + "\r").c_str(), stderr);
  } else {
    std::fputs("\r\033[K", stderr);
  }
}

void ProgressBar::update(long long rowsDone, long long rowsRead, long long bytesRead) {
  const auto now = Clock::now();
  if (!m_shown || now - m_lastDrawn < RedrawEvery) return;
  m_lastDrawn = now;
  const double seconds = std::chrono::duration<double>(now - m_start).count();
  const double rate = seconds > 0 ? rowsDone / seconds : 0;
  std::string line = fmt::format("{} rows  {:.0f} rows/s", rowsDone, rate);
  if (m_totalBytes > 0 && rowsDone > 0) {
    // With 1000 of 4000 bytes read, holding 50 rows of which 40 are done, read is 0.25 and done
    // 0.25 * 40 / 50 = 0.2: 6 of 30 marks, and after 10 seconds 10 * 0.8 / 0.2 = 40 are left,
    // "0:40". The cap matters when more bytes arrive than the size promised: a done above 1 would
    // make the count of dots negative.
    const double read = std::min(1.0, static_cast<double>(bytesRead) / m_totalBytes);
    const double done = read * rowsDone / rowsRead;
    const int filled = static_cast<int>(done * BarWidth);
    line = fmt::format("[{}{}] {:3.0f}%  {}  {} left", std::string(filled, '#'),
                       std::string(BarWidth - filled, '.'), done * 100, line,
                       Duration(seconds * (1 - done) / done));
  }
  draw(line);
}

// Over the line drawn before: a dumb terminal gets blanks where the escape
// code that clears the rest of the line would go.
void ProgressBar::draw(const std::string& line) {
  // Blanks needed to hide the tail of a longer line: 60 drawn before and 52 now leave 8.
  const std::size_t left = m_drawnWidth > line.size() ? m_drawnWidth - line.size() : 0;
  // fputs, which never throws: a bar that cannot be drawn stops nothing.
  std::fputs(("\r" + line + (m_plain ? std::string(left, ' ') : std::string("\033[K"))).c_str(), stderr);
  m_drawnWidth = std::max(m_drawnWidth, line.size());
  std::fflush(stderr);
}
