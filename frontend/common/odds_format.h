#pragma once

#include <string>
#include <string_view>

// The ways books write a price, and exact conversions between them. With d
// the decimal price (the stake returned with the win, per unit staked):
//   Hong Kong    d - 1                      (0.95: win 0.95 per unit)
//   Malay        d - 1 when d <= 2, else -1/(d - 1)   (from -1 to 1, not 0)
//   Indonesian   d - 1 when d >= 2, else -1/(d - 1)   (-1 or less, 1 or more)
//   American     +100(d - 1) when d >= 2, else -100/(d - 1)
//   fractional   d - 1 as N/M: 5/2, 4/5, 1/1 or evens
//
// The arithmetic is done on the texts' exact decimal values, never on
// binary doubles, so that a price whose decimal value terminates reads as
// the very text a user would have typed in decimal: Hong Kong 0.95 gives
// "1.95", not the double nearest 0.95 plus 1. A value that does not
// terminate (American -110 is 1.909090...) is written as the shortest text
// that reads back to the 80-bit value nearest it, the precision the engine
// reads odds in; that is the one rule for every result that is not exact.

enum class OddsFormat { Decimal, HongKong, Malay, Indonesian, American, Fractional };

// The words of --odds-format and --price-format, in the order of the enum.
constexpr std::string_view OddsFormatWords = "decimal,hongkong,malay,indonesian,american,fractional";

// "hongkong" for HongKong; the word of the options.
std::string_view OddsFormatWord(OddsFormat format);

// The format of a word of OddsFormatWords; throws std::invalid_argument for
// any other word (the option table has checked it before).
OddsFormat OddsFormatOfWord(std::string_view word);

// The decimal text of a price written in `format`, for the engine and the
// cell rule to read as they read a typed decimal price. A decimal price,
// and an empty text (a missing price) in any format, is given back as it
// is, unread, so that its reader checks it as it always has. Any other is
// read by the window's number rule (a fraction: its two
// numbers) and throws CellRefusal naming the format and the text when it is
// no price of that format.
//   HongKong "0.95" -> "1.95"      Malay "-0.5" -> "3"      Malay "0.8" -> "1.8"
//   Indonesian "-1.25" -> "1.8"    American "-125" -> "1.8" American "+150" -> "2.5"
//   Fractional "4/5" -> "1.8"      Fractional "evens" -> "2"
//   American "-110" -> "1.9090909090909090909"   Decimal " 1.9x" -> " 1.9x"   Malay "" -> ""
//   Malay "1.5" "0"  Indonesian "0.5"  American "50"  Fractional "5/0" "5:2"  HongKong "x" -> CellRefusal
std::string DecimalPriceText(std::string_view text, OddsFormat format);

// A price given as a decimal text, written in `format`: the exact value when
// it terminates, else the shortest text of the nearest 80-bit value; a
// fraction in lowest terms. Throws CellRefusal when the text is no decimal
// price above 1.
//   "1.8": HongKong -> "0.8"  Malay -> "0.8"  Indonesian -> "-1.25"  American -> "-125"  Fractional -> "4/5"
//   "3": Malay -> "-0.5"   "2.5": American -> "150"   "2": Fractional -> "1/1"
//   "1" "x" -> CellRefusal
std::string PriceTextIn(std::string_view decimalText, OddsFormat format);

// The same for people to read: rounded to six significant digits (halves
// away from zero) like the markets' decimal prices, American odds of 2 or
// more with their "+". Fixed form from 0.000001 up to 10^21, beyond that
// exponent form as %g writes it; a fraction exact while its numbers have
// at most 21 digits, else each rounded so.
//   "2.5": American -> "+150"   "1.909090909": Malay -> "0.909091"   "2.19": Malay -> "-0.840336"
//   "1.00000012345": American -> "-810045000"   "1E4000": HongKong -> "1e+4000"
//   "1E30": Fractional -> "1e+30/1"
std::string ShownPriceIn(std::string_view decimalText, OddsFormat format);

// The same from a price written in `from`, worked on its exact value, so
// that American -110 is 10/11 as a fraction, not a fraction of 1.90909...
// Throws CellRefusal as DecimalPriceText does (a decimal price: above 1).
//   "-110", American -> Fractional: "10/11"   Malay: "0.909091" (shown)
std::string PriceTextIn(std::string_view text, OddsFormat from, OddsFormat to);
std::string ShownPriceIn(std::string_view text, OddsFormat from, OddsFormat to);

// The probability a price written in `from` implies, 1/d, for people: six
// significant digits, written as ShownPriceIn writes them. Throws
// CellRefusal as PriceTextIn does.
//   "1.8" -> "0.555556"   "4" -> "0.25"   American "-110" -> "0.52381"   "1E8" -> "1e-08"
std::string ShownProbability(std::string_view text, OddsFormat from = OddsFormat::Decimal);

// What an output shows for a price that its format cannot write: a number
// of 1 or less has no Hong Kong, Malay, Indonesian, American or fractional
// price. Only the text output writes prices in those formats (JSON, CSV and
// Python stay decimal, where the report's number is shown as it is), so this
// is the one mark for it wherever it can appear.
constexpr std::string_view UnwritablePrice = "n/a";

// An output's price for people: ShownPriceIn; the text as it is when the
// format is decimal or the text is no number (a price the report could not
// make); UnwritablePrice for a number the format has no price for.
//   "1.8", American -> "-125"   "1.8", Decimal -> "1.8"   "-", Malay -> "-"
//   "0.94", HongKong -> "n/a"   "1", Malay -> "n/a"       "0.94", Decimal -> "0.94"
std::string ShownPriceText(std::string_view decimalText, OddsFormat format);
