#pragma once

#include "frontend/match/match_run.h"
#include "frontend/common/value_writer.h"

// One match as a JSON object: the inputs as given, the return rate and
// implied probabilities, the fitted expectations, every ranked line of both
// markets and the report lines. Values a failed run never reached are null
// (or empty lists), and "error" holds the window's message, else null. With
// `withFit`, "fit" lists the scored grids level by level. The README's
// table "The JSON of one match" lists every key.
void WriteMatch(ValueWriter& out, const MatchRun& run, bool withFit);
// The same keys written into an object the caller holds open, after its own
// (a batch line's row and cells).
void WriteMatchFields(ValueWriter& out, const MatchRun& run, bool withFit);
