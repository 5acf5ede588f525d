#pragma once

#include "cli/exit_status.h"

// The whole subcommand from the arguments after "ratings": options, files,
// messages and exit status (0 fitted and every fixture priced, 1 some
// fixture not priced or a group that did not converge, 2 usage, files, or
// results that cannot be read or fitted, 128 plus the signal's number when
// stopped).
ExitStatus RatingsCommand(int argc, const char* const* argv);
