/*
 * Maps the ways a command can end to an exit status, with a message on standard error where one is
 * due. Failed writes are told apart by the errno they carry, and a closed pipe ends quietly.
 */
#include "cli/command_end.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <exception>
#include <iostream>
#include <ostream>

#include <fmt/format.h>
#include <fmt/ostream.h>

#include "cli/descriptor_buffer.h"
#include "cli/output_file.h"

ExitStatus Complain(const std::string& message) {
  fmt::print(std::cerr, "rara-cli: error: {}\n", message);
  return ExitStatus::Usage;
}

ExitStatus PrintMessage(const std::string& message) {
  DescriptorBuffer buffer(STDOUT_FILENO);
  // The flush forces the write to happen here; without it a short message would stay in the buffer
  // and error() would still be 0.
  std::ostream(&buffer) << message << std::flush;
  if (buffer.error() == EPIPE) return ExitStatus::Usage;
  if (buffer.error() != 0) return Complain(WriteError("standard output", buffer.error()).what());
  return ExitStatus::Success;
}

void IgnoreClosedPipes() { std::signal(SIGPIPE, SIG_IGN); }

ExitStatus RunCaught(const Interruption& interruption, const std::function<ExitStatus()>& run) {
  try {
    return run();
  } catch (const WriteError& error) {
    // The signal is asked about before the errno, so an EPIPE after SIGINT ends with 130 and not
    // with 2.
    if (interruption.signal() != 0) {
      // A write to a pipe that nobody reads, cut short by Ctrl+C.
      fmt::print(std::cerr, "rara-cli: error: interrupted while writing\n");
      return InterruptedBy(interruption.signal());
    }
    if (error.error() == EPIPE) return ExitStatus::Usage;
    return Complain(error.what());
  } catch (const std::exception& error) {
    // Not passed to Complain, which would return Usage.
    fmt::print(std::cerr, "rara-cli: error: {}\n", error.what());
    return ExitStatus::Failure;
  }
}
