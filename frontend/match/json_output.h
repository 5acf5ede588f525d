#pragma once

#include <nlohmann/json.hpp>

#include "frontend/match/match_run.h"
#include "frontend/common/value_writer.h"

// One match as a JSON object: the inputs as given, the return rate and
// implied probabilities, the fitted expectations, every ranked line of both
// markets and the report lines. Values a failed run never reached are null
// (or empty lists), and "error" holds the window's message, else null. With
// `withFit`, "fit" lists the scored grids level by level. The README's
// table "The JSON of one match" lists every key.
void WriteMatch(ValueWriter& out, const MatchRun& run, bool withFit);
nlohmann::ordered_json MatchJson(const MatchRun& run, bool withFit);

// MatchJson as rara-cli --format json prints it: indented by two, without
// the final line break; bytes that are not UTF-8 become U+FFFD.
std::string MatchJsonText(const MatchRun& run, bool withFit);
