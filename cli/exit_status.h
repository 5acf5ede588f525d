#pragma once

// What rara-cli's exit status tells a script.
enum class ExitStatus {
  Success = 0,  // every match converted
  Failure = 1,  // a conversion failed (one match), or some rows did (batch)
  Usage = 2,    // wrong options, or a file that cannot be read or written
  // A batch stopped by a signal exits with this plus the signal's number:
  // 130 after Ctrl+C (SIGINT), 143 after SIGTERM. The rows written are whole.
  Interrupted = 128,
};
