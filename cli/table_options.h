#pragma once

#include <string>
#include <vector>

#include "frontend/common/option_table.h"

namespace CLI {
class App;
}

// Adds every option of the table that `command` takes to a CLI11 app; what
// the command line gives is stored as text in `texts`, for the table's
// readers to check.
void DefineTableOptions(CLI::App& app, unsigned command, OptionTexts& texts);

// The arguments with every "--option=" that gives an option an empty value
// taken out and set as that empty text in `texts`. CLI11 would take the next
// argument as the value instead, which turns `--rho= 2 3 4` into a ρ of 2.
std::vector<const char*> TakeEmptyValues(int argc, const char* const* argv, unsigned command, OptionTexts& texts);
