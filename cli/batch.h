#pragma once

#include <cstdio>
#include <ostream>
#include <string>

#include "cli/exit_status.h"
#include "cli/interruption.h"
#include "cli/output_file.h"
#include "frontend/match/match_options.h"

// Converts every data row of a CSV stream and writes one line per row, in
// input order, as CSV or JSON Lines. Rows are converted on `options.jobs`
// threads while the next are read, with a bounded number in flight, so
// memory stays small however long the input is; rows from a pipe or a
// terminal come out as their lines arrive. `inputName` names the input in
// messages. Returns Success when every row converted, Failure when some did
// not (their count and messages go to `err` unless options.quiet), Usage
// when the input has no header, lacks a named column or cannot be read, and
// 128 plus the signal's number when `interruption` noted one. A failed write
// throws WriteError, with the rows written so far flushed.
ExitStatus RunBatch(const Options& options, std::FILE* in, const std::string& inputName, OutputFile& output,
                    std::ostream& err, const Interruption& interruption);
