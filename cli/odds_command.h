#pragma once

#include <ostream>
#include <string>

#include "cli/exit_status.h"
#include "frontend/common/odds_format.h"

// rara-cli odds: one price in every format, for a person comparing books.
//   rara-cli odds 1.8                        -> every format of 1.8 and 0.555556
//   rara-cli odds --odds-format american -125 -> the same
//   rara-cli odds --odds-format malay 1.5    -> Usage: "'1.5' is not a Malay price from -1 to 1 (not 0)"

// The price `text`, written in `format`, in every format and the
// probability it implies, one "name value" line each. Throws CellRefusal
// naming the format when the text is no price of it.
//   "-125", American -> "decimal      1.8\nhongkong     0.8\n...probability  0.555556\n"
void WriteEveryFormat(const std::string& text, OddsFormat format, std::ostream& out);

// The command, from the arguments after the word "odds".
ExitStatus OddsCommand(int argc, const char* const* argv);
