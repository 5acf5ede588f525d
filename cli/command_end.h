#pragma once

#include <functional>
#include <string>

#include "cli/exit_status.h"
#include "cli/interruption.h"

// How every rara-cli command ends when it does not end well: one way to
// say it, one exit status for each kind of trouble.

// "rara-cli: error: MESSAGE" on standard error; Usage.
ExitStatus Complain(const std::string& message);

// The help or the version on standard output, written like any output: a
// full disk or a closed standard output is an error (Usage), not a success.
ExitStatus PrintMessage(const std::string& message);

// Runs `run` and turns what it throws into a message and a status: a failed
// write is Usage, or 128 plus the signal's number when a signal noted by
// `interruption` cut it short; anything else (only running out of memory)
// is Failure.
ExitStatus RunCaught(const Interruption& interruption, const std::function<ExitStatus()>& run);
