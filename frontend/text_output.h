#pragma once

#include <ostream>

#include "frontend/match_run.h"

// One match as the window shows it: each rate text after the window's label
// for it, then the report lines. With `detail`, the fit level by level, the
// expectations and both ranked markets come between them, in the order the
// run produced them. A failed run prints only what it delivered.
void WriteText(const MatchRun& run, bool detail, std::ostream& out);
