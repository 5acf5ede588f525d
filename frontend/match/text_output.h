#pragma once

#include "frontend/common/odds_format.h"

#include <ostream>

#include "frontend/match/match_run.h"

// One match as the window shows it: each rate text after the window's label
// for it, then the report lines. With `detail`, the fit level by level, the
// expectations and both ranked markets come between them, in the order the
// run produced them. A failed run prints only what it delivered. The prices
// of the report, the ranked lines and the markets are written in `prices`
// (frontend/common/odds_format.h); decimal prints them as the window does.
void WriteText(const MatchRun& run, bool detail, std::ostream& out, OddsFormat prices = OddsFormat::Decimal);
