#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// Runs the built rara-cli as a user would and keeps everything it said.
struct CliResult {
  int status = -1;  // exit status; -1 when it did not exit normally (a crash)
  std::string out, err;
  long peakKilobytes = 0;  // the most memory it held at once (its peak RSS)
};

// How a run is set up beyond its arguments.
struct CliSetup {
  std::string input;           // its standard input
  std::string inPath;          // when set, standard input is this file instead
  bool errOnTerminal = false;  // standard error on a pseudo-terminal, as in a shell
  bool inOnTerminal = false;   // standard input on that same terminal, left there by a shell
  bool outOnTerminal = false;  // standard output on that same terminal; `err` then holds both
  std::string outPath;         // when set, standard output is this file (such as /dev/full)
  bool outClosed = false;      // standard output closed, as after >&-
  bool outReaderGone = false;  // standard output a pipe nobody reads any more, as `| head` after it ends
  std::string errPath;         // the same three for standard error: `err` then stays empty
  bool errClosed = false;
  bool errReaderGone = false;
  std::vector<std::string> environment;  // NAME=value set for it, over the test's own
  uid_t user = 0;              // when not 0 and the test runs as root, run as this user
};

// Runs rara-cli with `args` (no shell in between, so empty and odd arguments
// arrive as they are) and `input` on its standard input.
CliResult RunCli(const std::vector<std::string>& args, const std::string& input = "");
CliResult RunCli(const std::vector<std::string>& args, const CliSetup& setup);

// `args` with `more` after them, for a run's options before its odds.
std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more);

// A rara-cli started in the background, for a test that acts while it runs.
// Its standard input is empty, or a pipe the test writes; its output goes to
// files.
class BackgroundCli {
 public:
  explicit BackgroundCli(const std::vector<std::string>& args, bool inputFromPipe = false);
  ~BackgroundCli();  // waits for it, if wait() was not called
  BackgroundCli(const BackgroundCli&) = delete;
  BackgroundCli& operator=(const BackgroundCli&) = delete;

  // Writes to the input pipe, which stays open until wait().
  void writeInput(const std::string& text);
  // What it has written to its standard output so far.
  std::string outputSoFar() const;
  // Whether it has installed a handler for signal `number`.
  bool catches(int number) const;
  void signal(int number);
  CliResult wait();

 private:
  struct Files;
  Files* m_files;
  int m_pipe = -1;  // the writing end
  pid_t m_pid;
  bool m_waited = false;
};

// The lines of `text`, each without its "\n".
std::vector<std::string> Lines(const std::string& text);
