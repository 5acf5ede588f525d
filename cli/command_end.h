#pragma once

#include <functional>
#include <string>

#include "cli/exit_status.h"
#include "cli/interruption.h"

// How every rara-cli command ends when it does not end well: one way to
// say it, one exit status for each kind of trouble.
//
// Messages go to std::cerr, which only sets a flag when standard error is
// closed, full or a pipe nobody reads; never through fmt::print(stderr),
// which throws then, often from a handler or a destructor. A message that
// cannot be written is lost, and the command ends with the status it has
// earned all the same.

// "rara-cli: error: MESSAGE" on standard error; Usage.
ExitStatus Complain(const std::string& message);

// The help or the version on standard output, written like any output: a
// full disk or a closed standard output is an error (Usage), not a success.
ExitStatus PrintMessage(const std::string& message);

// Makes a write to a pipe whose reader has gone (`rara-cli ... | head`)
// fail with EPIPE instead of killing the process with SIGPIPE, so that it
// ends with the exit status of any failed write. Called first in main.
void IgnoreClosedPipes();

// Runs `run` and turns what it throws into a message and a status: a failed
// write is Usage, or 128 plus the signal's number when a signal noted by
// `interruption` cut it short; anything else (only running out of memory)
// is Failure. A reader that stopped reading (EPIPE) is told nothing: it has
// all it wanted, and a message would land among its output.
ExitStatus RunCaught(const Interruption& interruption, const std::function<ExitStatus()>& run);
