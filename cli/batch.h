#pragma once

#include <cstdio>
#include <ostream>
#include <string>

#include "cli/exit_status.h"
#include "cli/options.h"

// Converts every data row of a CSV stream and writes one line per row, in
// input order, as CSV or JSON Lines. Rows are converted on `options.jobs`
// threads while the next are read, with a bounded number in flight, so
// memory stays small however long the input is. `inputName` names the
// input in messages. Returns Success when every row converted, Failure when
// some did not (their count and messages go to `err`), Usage when the input
// has no header or lacks a named column, or cannot be read or written.
ExitStatus RunBatch(const Options& options, std::FILE* in, const std::string& inputName, std::ostream& out,
                    std::ostream& err);
