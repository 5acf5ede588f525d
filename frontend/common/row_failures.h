#pragma once

#include <map>
#include <string>
#include <string_view>

// The rows of a run that gave no result, counted per message, and the
// summary a front end shows of them.

class RowFailures {
 public:
  // One more row, and its message when it failed.
  void add(const std::string* message) {
    ++m_rows;
    if (message == nullptr) return;
    ++m_failed;
    ++m_byMessage[*message];
  }

  long long rows() const { return m_rows; }
  long long failed() const { return m_failed; }
  const std::map<std::string, long long>& byMessage() const { return m_byMessage; }

 private:
  long long m_rows = 0;
  long long m_failed = 0;
  std::map<std::string, long long> m_byMessage;
};

// "3 of 120 rows failed:" and the five most frequent messages with their
// counts, most frequent first (ties in the messages' order), each made
// printable; `verb` says what happened to the rows and `noun` what the
// messages are. Every line ends in a line break.
//   3, 120, {"x": 2, "y": 1}, "failed", "messages"
//     -> "3 of 120 rows failed:\n         2  x\n         1  y\n"
//   seven messages -> the first five, then "  and 2 other messages\n"
std::string FailureSummary(long long failed, long long rows, const std::map<std::string, long long>& byMessage,
                           std::string_view verb, std::string_view noun);
