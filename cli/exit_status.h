#pragma once

// What rara-cli's exit status tells a script.
enum class ExitStatus {
  Success = 0,  // every match converted
  Failure = 1,  // a conversion failed (one match), or some rows did (batch)
  Usage = 2,    // wrong options, an input that cannot be read or used, or an output that cannot be written
  // A run stopped by a signal exits with this plus the signal's number:
  // 130 after Ctrl+C (SIGINT), 143 after SIGTERM. The rows written are whole.
  Interrupted = 128,
};

constexpr ExitStatus InterruptedBy(int signal) {
  return static_cast<ExitStatus>(static_cast<int>(ExitStatus::Interrupted) + signal);
}
