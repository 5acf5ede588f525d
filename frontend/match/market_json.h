#pragma once

#include "frontend/match/market_options.h"
#include "frontend/common/value_writer.h"

// The markets asked for as one object, keyed by market name in the
// order of MarketKinds; null when the run failed and priced nothing. A side
// is {"probability", "price"}, a line {"line", "value", side: {"price"}},
// and a price a side cannot win is null. The README's "Markets" section
// shows the shape.
void WriteMarkets(ValueWriter& out, const MatchMarkets& markets);
