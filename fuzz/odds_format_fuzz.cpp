// The odds formats over arbitrary texts: the first byte picks the format a
// price is written in, the rest is the text. Reading it must never crash,
// hang or throw anything but CellRefusal; a price it reads is a decimal text
// of a number above 1 (or 1 itself, where the price lies closer to 1 than
// the extended format tells apart); and the price written in every format,
// shown to people and turned into a probability either succeeds or is
// refused, each within a bounded length, whatever the exponent of the text:
// a few dozen bytes for the texts shown to people.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/conversion_error.h"
#include "engine/number_text.h"
#include "frontend/common/cells.h"
#include "frontend/common/odds_format.h"
#include "fuzz/fuzz_check.h"

namespace {

// Longer texts add no shape the readers treat differently.
constexpr std::size_t MaxText = 64;
// The number rule keeps exponents below 5000, so no exact decimal text of a
// price needs more digits than this.
constexpr std::size_t MaxOutput = 12000;
// Six significant digits with a sign and an exponent, or an exact fraction
// of two numbers of at most 21 digits: a text for people is no longer.
constexpr std::size_t MaxShown = 48;

constexpr OddsFormat Formats[] = {OddsFormat::Decimal,    OddsFormat::HongKong, OddsFormat::Malay,
                                  OddsFormat::Indonesian, OddsFormat::American, OddsFormat::Fractional};

// Runs `write` and checks its text's length; a refusal is an answer too.
template <class Write>
void CheckWritten(Write write, const std::string& context, std::size_t most = MaxOutput) {
  try {
    const std::string text = write();
    FUZZ_CHECK(text.size() <= most, context + " wrote " + std::to_string(text.size()) + " bytes");
  } catch (const CellRefusal&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0 || size > MaxText + 1) return 0;
  const OddsFormat from = Formats[data[0] % 6];
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::string context = Quoted(text) + " in " + std::string(OddsFormatWord(from));

  std::string decimal;
  try {
    decimal = DecimalPriceText(text, from);
  } catch (const CellRefusal&) {
    return 0;
  }
  FUZZ_CHECK(decimal.size() <= MaxOutput, context);
  // A decimal price and a missing one come back unread, for their reader.
  if (from == OddsFormat::Decimal || text.empty()) {
    FUZZ_CHECK(decimal == text, context + " came back as " + Quoted(decimal));
  } else {
    try {
      FUZZ_CHECK(StrictFloat(decimal) >= 1, context + " read as " + Quoted(decimal));
    } catch (const ConversionError&) {
      FUZZ_CHECK(false, context + " read as " + Quoted(decimal) + ", which is no number");
    }
  }
  for (const OddsFormat to : Formats) {
    const std::string where = context + " to " + std::string(OddsFormatWord(to));
    CheckWritten([&] { return PriceTextIn(text, from, to); }, where);
    CheckWritten([&] { return ShownPriceIn(text, from, to); }, where, MaxShown);
    CheckWritten([&] { return ShownPriceText(decimal, to); }, where);
  }
  CheckWritten([&] { return ShownProbability(text, from); }, context, MaxShown);
  return 0;
}
