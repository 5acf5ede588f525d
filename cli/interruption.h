#pragma once

// Ctrl+C (SIGINT) and SIGTERM while a batch runs. Left to their default they
// end the process wherever it is, with rows still in the output buffer and
// perhaps half a row in the file. While an Interruption exists they only
// note the signal, which the batch polls: it stops reading, writes the whole
// rows it has, flushes and exits with 128 plus the signal's number.
//
// The handlers are installed without SA_RESTART, so a read that waits on a
// pipe or a terminal returns with EINTR instead of waiting on.
class Interruption {
 public:
  Interruption();   // installs the handlers
  ~Interruption();  // puts the earlier handlers back
  Interruption(const Interruption&) = delete;
  Interruption& operator=(const Interruption&) = delete;

  // The signal that came, or 0.
  int signal() const;
};
