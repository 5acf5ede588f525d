#include "engine/number_text.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// 10^0 .. 10^27 are exact in the extended format (5^27 < 2^64), so scaling
// by them rounds once.
constexpr int ExactPowers = 28;

constexpr std::array<Extended, ExactPowers> MakeExactPowers() {
  std::array<Extended, ExactPowers> powers{};
  Extended p = 1;
  for (int i = 0; i < ExactPowers; ++i) {
    powers[i] = p;
    p *= 10;
  }
  return powers;
}
constexpr auto PowersOfTen = MakeExactPowers();

Extended PowerOfTen(int n) {
  return n < ExactPowers ? PowersOfTen[n] : WholePower(10, n);
}

// v × 10^scale in extended precision. Steps beyond the extended range are
// split so that a representable result is not lost to an infinite power.
Extended ScaleByPowerOfTen(Extended v, int scale) {
  // Zero stays zero at any scale, even where the power itself is infinite.
  if (v == 0) return v;
  constexpr int Chunk = 4900;
  while (scale > Chunk && std::isfinite(v)) {
    v *= PowerOfTen(Chunk);
    scale -= Chunk;
  }
  while (scale < -Chunk && v != 0) {
    v /= PowerOfTen(Chunk);
    scale += Chunk;
  }
  return scale >= 0 ? v * PowerOfTen(scale) : v / PowerOfTen(-scale);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The number reader behind StrictFloat and SafeFloat; false for a text that
// is not a number. Kept free of exceptions because SafeFloat meets split
// labels such as "0/0.5" on every run.
bool ReadFloat(std::string_view text, Extended& value) {
  const size_t n = text.size();
  size_t i = 0;
  while (i < n && text[i] == ' ') ++i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';

  Extended digits = 0;
  bool sawDigit = false, sawPoint = false;
  int fractionDigits = 0;
  for (; i < n && IsDigit(text[i]); ++i, sawDigit = true) digits = digits * 10 + (text[i] - '0');
  if (i < n && text[i] == '.') {
    sawPoint = true;
    for (++i; i < n && IsDigit(text[i]); ++i, ++fractionDigits) {
      digits = digits * 10 + (text[i] - '0');
    }
  }
  if (!sawDigit && !sawPoint) return false;

  int exponent = 0;
  if (i < n && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    bool negativeExponent = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) negativeExponent = text[i++] == '-';
    // Stops once the exponent reaches 500: a further digit is left over and
    // makes the text no number, while the count stays far from overflow.
    for (; i < n && IsDigit(text[i]) && exponent < 500; ++i) exponent = exponent * 10 + (text[i] - '0');
    if (negativeExponent) exponent = -exponent;
  }
  while (i < n && text[i] == ' ') ++i;
  if (i != n) return false;
  if (!std::isfinite(digits)) return false;

  // fractionDigits grows with the text; clamp so the sum cannot wrap.
  const long long scale = static_cast<long long>(exponent) - fractionDigits;
  const int clamped = scale < -100000 ? -100000 : static_cast<int>(scale);
  value = ScaleByPowerOfTen(digits, clamped);
  if (!std::isfinite(value)) return false;
  if (negative) value = -value;
  return true;
}

// 0.d × 10^N with d of 1 to 15 digits, its first and last not 0.
struct DecimalForm {
  bool negative = false;
  std::string digits;  // empty for zero
  int exponent = 0;    // N
};

// The first 18 significant digits of |x|, rounded once from the scaled
// extended value, and then cut to 15 by the 16th digit alone: this is the
// rounding every text cell of the engine goes through.
DecimalForm DecimalFormOf(Extended x) {
  DecimalForm form;
  if (x == 0 || !std::isfinite(x)) return form;
  form.negative = x < 0;
  const Extended magnitude = std::fabs(x);

  constexpr Extended Low = 1e17L, High = 1e18L;
  int k = 17 - static_cast<int>(std::floor(std::log10(magnitude)));
  Extended scaled = ScaleByPowerOfTen(magnitude, k);
  if (scaled >= High) {
    scaled = ScaleByPowerOfTen(magnitude, --k);
  } else if (scaled < Low) {
    scaled = ScaleByPowerOfTen(magnitude, ++k);
  }
  uint64_t eighteen = static_cast<uint64_t>(std::rint(scaled));
  if (eighteen >= 1000000000000000000ULL) {
    eighteen /= 10;
    --k;
  }
  form.exponent = 18 - k;

  uint64_t fifteen = eighteen / 1000;
  if ((eighteen / 100) % 10 >= 5) {
    ++fifteen;
    if (fifteen == 1000000000000000ULL) {
      fifteen = 100000000000000ULL;
      ++form.exponent;
    }
  }
  std::string digits = std::to_string(fifteen);
  digits.erase(digits.find_last_not_of('0') + 1);
  form.digits = std::move(digits);
  return form;
}

// The plain decimal text of a form: "0.00001234", "123456789012346000".
std::string PlainText(const DecimalForm& form) {
  std::string text = form.negative ? "-" : "";
  const int n = form.exponent;
  const int count = static_cast<int>(form.digits.size());
  if (n <= 0) {
    text += "0.";
    text.append(-n, '0');
    text += form.digits;
  } else if (n >= count) {
    text += form.digits;
    text.append(n - count, '0');
  } else {
    text += form.digits.substr(0, n);
    text += '.';
    text += form.digits.substr(n);
  }
  return text;
}

std::string ExponentText(const DecimalForm& form) {
  std::string text = form.negative ? "-" : "";
  text += form.digits[0];
  if (form.digits.size() > 1) {
    text += '.';
    text += form.digits.substr(1);
  }
  text += 'E';
  text += std::to_string(form.exponent - 1);
  return text;
}

// Adds one to a string of decimal digits; false when it overflows (all nines).
bool IncrementDigits(std::string& digits) {
  for (size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return true;
    }
    digits[i] = '0';
  }
  return false;
}

// The whole part moved one unit away from zero; "-0" becomes "-1". The part
// is read as a 32-bit number here and only here.
std::string CarryIntoWhole(const std::string& whole) {
  const bool negative = !whole.empty() && whole[0] == '-';
  const std::string magnitude = negative ? whole.substr(1) : whole;
  if (magnitude.size() > 10 || std::stoll(magnitude) > std::numeric_limits<int32_t>::max()) {
    throw ConversionError::NotAnInteger(whole);
  }
  const long long value = std::stoll(magnitude) + 1;
  // Appended rather than written "-" + text: GCC 12 at -O3 takes that for an
  // overlapping copy and warns (-Wrestrict) on correct code.
  std::string carried = negative ? "-" : "";
  carried += std::to_string(value);
  return carried;
}

double ValueOfText(const std::string& text) { return StoreDouble(StrictFloat(text)); }

}  // namespace

std::string FloatText(Extended x) {
  if (std::isnan(x)) return "NAN";
  if (std::isinf(x)) return x < 0 ? "-INF" : "INF";
  const DecimalForm form = DecimalFormOf(x);
  if (form.digits.empty()) return "0";
  if (form.exponent > 15 || form.exponent < -3) return ExponentText(form);
  return PlainText(form);
}

Extended StrictFloat(std::string_view text) {
  Extended value = 0;
  if (!ReadFloat(text, value)) throw ConversionError::NotANumber(std::string(text));
  return value;
}

double SafeFloat(std::string_view text) {
  Extended value = 0;
  if (!ReadFloat(text, value)) return 0;
  const double stored = static_cast<double>(value);
  return std::isinf(stored) ? 0 : stored;
}

double RoundDigits(int count, double x) {
  if (x == 0) return 0;
  const std::string plain = PlainText(DecimalFormOf(x));
  const size_t point = plain.find('.');
  if (point == std::string::npos) return x;

  std::string whole = plain.substr(0, point);
  const std::string fraction = plain.substr(point + 1);
  if (fraction.size() <= static_cast<size_t>(count)) return ValueOfText(plain);

  std::string kept = fraction.substr(0, count);
  if (fraction[count] >= '5' && !IncrementDigits(kept)) whole = CarryIntoWhole(whole);
  return ValueOfText(whole + "." + kept);
}

double WholeTowardZero(double x) {
  const double magnitude = std::fabs(x);
  if (!(magnitude < 9223372036854775808.0)) throw ConversionError::InvalidOperation();
  const auto whole = static_cast<int64_t>(magnitude);
  if (whole == 0) return 0;
  const auto result = static_cast<double>(whole);
  return x < 0 ? -result : result;
}

double WholeBeyond(double x) {
  const Extended whole = WholeTowardZero(x);
  return StoreDouble(x < 0 ? whole - 1 : whole + 1);
}

Extended WholePower(Extended x, int n) {
  if (n == 0) return 1;
  if (x == 0 && n > 0) return 0;
  unsigned long long bits = n < 0 ? 0ULL - static_cast<unsigned long long>(n) : n;
  Extended result = 1, square = x;
  for (;;) {
    if (bits & 1) result *= square;
    bits >>= 1;
    if (bits == 0) break;
    square *= square;
  }
  if (n < 0) return Quotient(1, result);
  return result;
}
