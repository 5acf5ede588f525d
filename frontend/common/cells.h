#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/line_market.h"
#include "engine/market/market_model.h"
#include "frontend/common/odds_format.h"
#include "frontend/common/refusal.h"

// One rule for every number a front end reads beside the three odds (which
// go to the engine as the texts the window would get): quote prices and
// lines, goals, and the numbers of options. A number is read as the window
// reads one: blanks may stand at both ends, one sign, digits with at most
// one ".", an optional exponent; so " +1.95" and "1.9 " are numbers and
// "1,9", "nan" and "" are not. An empty text is an empty cell: a missing
// value, not a refusal. Python gives its cells as texts too: a float as the
// shortest text that reads back to it (1.0 -> "1.0"), NaN and None as "".

// A decimal price: a number above 1.
//   "1.9 " -> 1.9   " +1.95" -> 1.95   "1,9" "1" "0.5" "" "nan" -> CellRefusal
double PriceOfText(std::string_view text);
// The same for a price written in `format` (frontend/common/odds_format.h), with
// that format's refusals.
//   Malay "-0.5" -> 3   American "-125" -> 1.8   Malay "1.5" -> CellRefusal
double PriceOfText(std::string_view text, OddsFormat format);

// A whole, half or quarter line, as a number or a quarter label as the
// report writes it ("-0.5/1" is -0.75): a handicap (the home team's, from
// -15 to 15) or a total (above 0 and below 30, the most goals a score of
// the grid has).
//   Total "2.25" -> 2.25   Total "2/2.5" -> 2.25   Handicap "-0.5/1" -> -0.75   Handicap "-0" -> 0 (not -0.0)
//   Total "2.3" "-1" "99" "nan" -> CellRefusal
double LineOfText(std::string_view text, Market market);

// The line of a two-way quote the market model fits to: a line as above,
// and a total of at most 15. The model's scores stop at 15 goals a side, so
// a total above 15 asks for expectations whose scores the grid mostly cuts
// off, and the fit refuses it.
//   Total "15" -> 15   Total "16" "29.75" -> CellRefusal   Handicap "-15" -> -15
double QuoteLineOfText(std::string_view text, Market market);

// A number of goals: a whole number of 0 or more, in any form that reads as
// one ("1", " 1", "1.0", "1E0").
//   "2" -> 2   "1.0" -> 1   "1.5" "-1" "x" -> CellRefusal
int GoalsOfText(std::string_view text);

// A two-way quote from its three texts: the line and the first and second
// side's prices. Nothing when all three are empty (no quote); a CellRefusal
// naming `names[i]` (as the caller calls it: "column 'ah_line'") for the
// first text that will not do, an empty one among others included; its
// part says which of the three it was. The prices are written in `format`.
std::optional<TwoWayQuote> QuoteOfTexts(const std::string_view (&texts)[3], const std::string (&names)[3],
                                        Market market, OddsFormat format = OddsFormat::Decimal);
