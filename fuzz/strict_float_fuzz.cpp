// StrictFloat over arbitrary texts: it must never crash, accept exactly the
// texts its reading rules accept (checked against a second, independent
// reading of those rules below), give the text's exact value rounded once to
// extended, agree with SafeFloat, and give values whose 15-digit text is
// stable once read back.

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/conversion_error.h"
#include "engine/number_text.h"
#include "fuzz/fuzz_check.h"
#include "tests/engine/library_number_text.h"

namespace {

// Longer texts add nothing the rules treat differently and slow the run.
constexpr std::size_t MaxText = 512;

// What the rules make of a text, worked out from its shape: the blanks
// trimmed, the mantissa and the exponent split at the first "E" or "e", each
// checked as a whole; then the value of its digits, rounded by the library.
struct RuleReading {
  bool accepted = false;
  bool negative = false;
  std::string significand;   // the mantissa's digits without leading zeros
  long long scale = 0;       // value = significand × 10^scale
  long double value = 0;     // glibc's strtold of that decimal
};

bool AllDigits(std::string_view s) { return s.find_first_not_of("0123456789") == std::string_view::npos; }

std::string_view Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The exponent's digits are read only while its value is below 500, so
// "E4999" is whole but in "E5000" the last 0 is left over. Leading zeros
// never raise the value.
bool ExponentReadWhole(std::string_view digits, long long& value) {
  const auto first = digits.find_first_not_of('0');
  const std::string_view significant = first == std::string_view::npos ? "" : digits.substr(first);
  if (significant.size() > 4) return false;
  if (significant.size() == 4 && std::stoi(std::string(significant.substr(0, 3))) >= 500) return false;
  value = significant.empty() ? 0 : std::stoll(std::string(significant));
  return true;
}

RuleReading ReadByRules(std::string_view text) {
  RuleReading r;
  std::string_view body = Trimmed(text);
  const auto e = body.find_first_of("Ee");
  std::string_view mantissa = body.substr(0, e);
  std::string_view exponent = e == std::string_view::npos ? "" : body.substr(e + 1);

  if (!mantissa.empty() && (mantissa[0] == '+' || mantissa[0] == '-')) {
    r.negative = mantissa[0] == '-';
    mantissa.remove_prefix(1);
  }
  const auto point = mantissa.find('.');
  const std::string_view whole = mantissa.substr(0, point);
  const std::string_view fraction = point == std::string_view::npos ? "" : mantissa.substr(point + 1);
  if (mantissa.empty() || !AllDigits(whole) || !AllDigits(fraction)) return r;

  bool negativeExponent = false;
  if (!exponent.empty() && (exponent[0] == '+' || exponent[0] == '-')) {
    negativeExponent = exponent[0] == '-';
    exponent.remove_prefix(1);
  }
  long long exponentValue = 0;
  if (!AllDigits(exponent) || !ExponentReadWhole(exponent, exponentValue)) return r;
  if (negativeExponent) exponentValue = -exponentValue;

  std::string digits = std::string(whole) + std::string(fraction);
  digits.erase(0, digits.find_first_not_of('0') == std::string::npos ? digits.size() : digits.find_first_not_of('0'));
  r.significand = digits;
  r.scale = exponentValue - static_cast<long long>(fraction.size());
  // A value beyond the extended range is no number; one below it is 0 or a
  // subnormal.
  r.value = LibraryDecimal(r.negative, digits, r.scale);
  r.accepted = !std::isinf(r.value);
  return r;
}

bool SameBits(double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); }

// The text's exact value rounded once to extended, whatever its digits and
// exponent: what strtold gives for the same decimal.
void CheckValue(const RuleReading& r, Extended value, const std::string& text) {
  FUZZ_CHECK(std::signbit(value) == r.negative, Quoted(text));
  FUZZ_CHECK(ExtendedHex(value) == ExtendedHex(r.value),
             Quoted(text) + " read as " + ExtendedHex(value) + ", not " + ExtendedHex(r.value));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size > MaxText) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const RuleReading rules = ReadByRules(text);

  bool accepted = false;
  Extended value = 0;
  try {
    value = StrictFloat(text);
    accepted = true;
  } catch (const ConversionError& error) {
    FUZZ_CHECK(error.kind() == ConversionErrorKind::NotANumber, Quoted(text));
    // what() is a C string, so a text holding a NUL byte shows up to it.
    const std::string message = "'" + text + "' is not a valid floating point value";
    FUZZ_CHECK(error.what() == std::string_view(message.c_str()), Quoted(error.what()));
  }
  FUZZ_CHECK(accepted == rules.accepted, Quoted(text));

  const double safe = SafeFloat(text);
  if (!accepted) {
    FUZZ_CHECK(SameBits(safe, 0.0), Quoted(text));
    return 0;
  }
  CheckValue(rules, value, text);
  const double stored = static_cast<double>(value);
  FUZZ_CHECK(SameBits(safe, std::isinf(stored) ? 0.0 : stored), Quoted(text));
  if (std::isinf(stored)) return 0;

  // A number written once and read back is written the same way again.
  const std::string once = FloatText(safe);
  const std::string twice = FloatText(SafeFloat(once));
  FUZZ_CHECK(twice == once, Quoted(text) + " gives " + once + " then " + twice);
  return 0;
}
