#include "engine/number_text.h"

#include <locale.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// 10^0 .. 10^27 are exact in the extended format (5^27 < 2^63), so a product
// or quotient with one of them is rounded once.
constexpr int ExactPowers = 28;

template <class Number>
constexpr std::array<Number, ExactPowers> PowersOf(Number base) {
  std::array<Number, ExactPowers> powers{};
  Number p = 1;
  for (int i = 0; i < ExactPowers; ++i) {
    powers[i] = p;
    p *= base;
  }
  return powers;
}
constexpr auto PowersOfTen = PowersOf<Extended>(10);
// 5^0 .. 5^27, the odd parts of the same powers, for FloatText's whole-number
// scaling.
constexpr auto PowersOfFive = PowersOf<uint64_t>(5);
// 10^0 .. 10^19, every power of ten a 64-bit whole number holds.
constexpr auto WholePowersOfTen = [] {
  std::array<uint64_t, 20> powers{};
  powers[0] = 1;
  for (size_t i = 1; i < powers.size(); ++i) powers[i] = powers[i - 1] * 10;
  return powers;
}();

// The C locale, so that the C library reads "." as the decimal point
// whatever locale the program runs in (the window takes the user's).
locale_t CLocale() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t{});
  return c;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

size_t SkipBlanks(std::string_view text, size_t i) {
  while (i < text.size() && text[i] == ' ') ++i;
  return i;
}

// What the number rules read from a text; its value is the mantissa's digits
// as one whole number × 10^(exponent − fractionDigits).
struct DecimalText {
  bool negative = false;
  std::string_view mantissa;  // the digits and the "." as written: "12.5", ".5", "5."
  uint64_t leading = 0;       // the first 19 significant digits, exact in 64 bits
  size_t significant = 0;     // digits from the first that is not 0 on
  size_t fractionDigits = 0;
  int exponent = 0;
};

void AddDigit(DecimalText& d, char c) {
  if (d.significant == 0 && c == '0') return;
  if (++d.significant <= 19) d.leading = d.leading * 10 + (c - '0');
}

// Digits, then optionally "." and digits; false when neither a digit nor
// the "." is there.
bool ReadMantissa(std::string_view text, size_t& i, DecimalText& d) {
  const size_t start = i;
  bool sawDigit = false;
  for (; i < text.size() && IsDigit(text[i]); ++i, sawDigit = true) AddDigit(d, text[i]);
  const bool sawPoint = i < text.size() && text[i] == '.';
  if (sawPoint) {
    const size_t first = ++i;
    for (; i < text.size() && IsDigit(text[i]); ++i) AddDigit(d, text[i]);
    d.fractionDigits = i - first;
  }
  d.mantissa = text.substr(start, i - start);
  return sawDigit || sawPoint;
}

// "E" or "e", one sign, digits. Reading stops once the value reaches 500: a
// further digit is left over and makes the text no number, while the value
// stays far from overflow.
void ReadExponent(std::string_view text, size_t& i, DecimalText& d) {
  if (i >= text.size() || (text[i] != 'E' && text[i] != 'e')) return;
  ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int exponent = 0;
  for (; i < text.size() && IsDigit(text[i]) && exponent < 500; ++i) exponent = exponent * 10 + (text[i] - '0');
  d.exponent = negative ? -exponent : exponent;
}

// The number rules; false for a text that is not a number.
bool ReadDecimalText(std::string_view text, DecimalText& d) {
  size_t i = SkipBlanks(text, 0);
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) d.negative = text[i++] == '-';
  if (!ReadMantissa(text, i, d)) return false;
  ReadExponent(text, i, d);
  return SkipBlanks(text, i) == text.size();
}

// digits × 10^scale rounded once to extended, when 10^|scale| is exact and so
// the product or quotient of two exact operands; false otherwise. Whatever
// form a decimal is written in, its value comes out the same.
bool ScaledExactly(uint64_t digits, long long scale, Extended& value) {
  if (scale <= -ExactPowers || scale >= ExactPowers) return false;
  const Extended whole = digits;
  value = scale >= 0 ? whole * PowersOfTen[scale] : whole / PowersOfTen[-scale];
  return true;
}

// The text's exact value rounded once to extended; infinite beyond the
// extended range. Up to 19 digits scaled by at most 10^27 this is one
// product or quotient of exact operands, which is how the engine's own
// cells are read. Every other text goes to the C library, which rounds any
// decimal correctly; it is given only the digits, the "." and the exponent
// that the rules above have already accepted.
Extended MagnitudeOf(const DecimalText& d) {
  if (d.significant == 0) return 0;
  const long long scale = d.exponent - static_cast<long long>(d.fractionDigits);
  Extended magnitude = 0;
  if (d.significant <= 19 && ScaledExactly(d.leading, scale, magnitude)) return magnitude;
  const std::string plain = std::string(d.mantissa) + "e" + std::to_string(d.exponent);
  return strtold_l(plain.c_str(), nullptr, CLocale());
}

// The number reader behind StrictFloat and SafeFloat; false for a text that
// is not a number. Kept free of exceptions because SafeFloat meets split
// labels such as "0/0.5" on every run.
bool ReadFloat(std::string_view text, Extended& value) {
  DecimalText d;
  if (!ReadDecimalText(text, d)) return false;
  const Extended magnitude = MagnitudeOf(d);
  if (!std::isfinite(magnitude)) return false;
  value = d.negative ? -magnitude : magnitude;
  return true;
}

// 0.d × 10^N with d of 1 to 15 digits, its first and last not 0.
struct DecimalForm {
  bool negative = false;
  uint64_t digits = 0;  // d as a whole number; 0 for zero
  int count = 0;        // how many digits d has
  int exponent = 0;     // N
};

// The first 18 significant digits of a magnitude, exactly rounded to
// nearest (ties to even): a whole number from 10^17 to 10^18 − 1, and N
// with the magnitude ≈ 0.digits × 10^N.
struct EighteenDigits {
  uint64_t digits = 0;
  int exponent = 0;
};

using Wide = unsigned __int128;

// An extended value read from its bits: ±M × 2^twos with the 64-bit whole M
// the format stores (its top bit set unless the value is subnormal or 0), and
// whether it is an infinity or a NaN. Reading the bits once keeps the checks
// off the x87 unit.
struct BinaryParts {
  uint64_t significand = 0;
  int twos = 0;
  bool negative = false;
  bool special = false;
};

BinaryParts PartsOf(Extended x) {
  unsigned char bytes[sizeof(Extended)];
  std::memcpy(bytes, &x, sizeof bytes);
  BinaryParts parts;
  uint16_t top = 0;
  std::memcpy(&parts.significand, bytes, sizeof parts.significand);
  std::memcpy(&top, bytes + 8, sizeof top);
  const int biased = top & 0x7fff;
  parts.negative = (top >> 15) != 0;
  parts.special = biased == 0x7fff;
  parts.twos = (biased == 0 ? 1 : biased) - 16383 - 63;
  return parts;
}

// M × 2^twos × 10^k rounded to the nearest whole number, ties to even,
// exactly: 10^k is 5^k × 2^k, so the product is a quotient of whole numbers.
// With |k| ≤ 27 and a result from 10^16 to 10^19 each fits in 128 bits:
// M × 5^k < 2^127; a dividend shifted left is the result times at most 5^27;
// a divisor 5^|k| × 2^shift is at most M / 10^16.
uint64_t RoundedScaled(BinaryParts m, int k) {
  Wide dividend = m.significand;
  const int twos = m.twos + k;
  if (k >= 0) dividend *= PowersOfFive[k];
  if (twos > 0) dividend <<= twos;
  const int shift = twos < 0 ? -twos : 0;
  Wide quotient = 0, remainder = 0, divisor = Wide{1} << shift;
  if (k >= 0) {
    quotient = dividend >> shift;
    remainder = dividend & (divisor - 1);
  } else {
    divisor *= PowersOfFive[-k];
    quotient = dividend / divisor;
    remainder = dividend % divisor;
  }
  const Wide rest = divisor - remainder;
  if (remainder > rest || (remainder == rest && (quotient & 1) != 0)) ++quotient;
  return static_cast<uint64_t>(quotient);
}

// The eighteen digits by whole-number arithmetic, for magnitudes from about
// 10^-10 to 10^44, where every value the engine writes lies; false beyond.
// The power of ten comes from the binary exponent (78913 / 2^18 is just
// below log10 2), which may leave the digits one too many; their count shows it.
bool EighteenDigitsByScaling(const BinaryParts& parts, EighteenDigits& out) {
  const int binaryExponent = parts.twos + 63;
  int k = 17 - ((binaryExponent * 78913) >> 18);
  for (int attempt = 0; attempt < 3 && k >= -27 && k <= 27; ++attempt) {
    const uint64_t digits = RoundedScaled(parts, k);
    if (digits < 100000000000000000ULL) {
      ++k;
    } else if (digits >= 1000000000000000000ULL) {
      --k;
    } else {
      out = {digits, 18 - k};
      return true;
    }
  }
  return false;
}

// The eighteen digits from the C library, whose printf rounds exactly at
// every exponent. It writes a digit, the locale's decimal point, 17 digits
// and "e" with the exponent; the digits are taken whatever the point is.
EighteenDigits EighteenDigitsByLibrary(Extended magnitude) {
  char printed[64];
  std::snprintf(printed, sizeof printed, "%.17Le", magnitude);
  EighteenDigits out;
  const char* c = printed;
  for (; *c != 'e'; ++c) {
    if (IsDigit(*c)) out.digits = out.digits * 10 + (*c - '0');
  }
  out.exponent = std::atoi(c + 1) + 1;
  return out;
}

// The 18 digits cut to 15 by the 16th digit alone: this is the rounding every
// text cell of the engine goes through. Empty for 0, infinities and NaNs.
DecimalForm DecimalFormOf(Extended x, const BinaryParts& parts) {
  DecimalForm form;
  if (parts.special || parts.significand == 0) return form;
  form.negative = parts.negative;
  EighteenDigits eighteen;
  if (!EighteenDigitsByScaling(parts, eighteen)) eighteen = EighteenDigitsByLibrary(std::fabs(x));
  form.exponent = eighteen.exponent;

  uint64_t fifteen = eighteen.digits / 1000;
  if ((eighteen.digits / 100) % 10 >= 5) {
    ++fifteen;
    if (fifteen == 1000000000000000ULL) {
      fifteen = 100000000000000ULL;
      ++form.exponent;
    }
  }
  form.count = 15;
  for (; fifteen % 10 == 0; fifteen /= 10) --form.count;
  form.digits = fifteen;
  return form;
}

DecimalForm DecimalFormOf(Extended x) { return DecimalFormOf(x, PartsOf(x)); }

// The eight decimal digits of x < 10^8, leading zeros included, as the
// eight characters in memory order (x86-64 is little-endian, so the first
// character is the lowest byte). Each step splits every lane of the word in
// two at once: 4 + 4 digits in 32-bit lanes, then 2 + 2 in 16-bit lanes,
// then 1 + 1 in bytes. The quotients by 100 and 10 are multiplications:
// (n × 5243) >> 19 is n / 100 for n < 43699 and (n × 103) >> 10 is n / 10
// for n < 179, and no lane's product reaches the next lane's bits that the
// masks keep.
uint64_t EightDigits(uint32_t x) {
  uint64_t lanes = (x / 10000) | (static_cast<uint64_t>(x % 10000) << 32);
  const uint64_t hundreds = ((lanes * 5243) >> 19) & 0x0000007F0000007FULL;
  lanes = hundreds | ((lanes - hundreds * 100) << 16);
  const uint64_t tens = ((lanes * 103) >> 10) & 0x000F000F000F000FULL;
  lanes = tens | ((lanes - tens * 10) << 8);
  return lanes + 0x3030303030303030ULL;
}

// Writes the form's digits to out, a point after the first `point` of them
// (none when point ≥ count), and returns the end. The digits are made eight
// at a time in two words and copied out around the point.
char* WriteDigits(const DecimalForm& form, int point, char* out) {
  std::array<char, 16> all;  // the digits with leading zeros to sixteen
  const uint64_t high = EightDigits(static_cast<uint32_t>(form.digits / 100000000));
  const uint64_t low = EightDigits(static_cast<uint32_t>(form.digits % 100000000));
  std::memcpy(all.data(), &high, 8);
  std::memcpy(all.data() + 8, &low, 8);
  const char* digits = all.data() + all.size() - form.count;
  if (point >= form.count) {
    std::memcpy(out, digits, form.count);
    return out + form.count;
  }
  std::memcpy(out, digits, point);
  out[point] = '.';
  std::memcpy(out + point + 1, digits + point, form.count - point);
  return out + form.count + 1;
}

// Writes the plain text of a form with N from −3 to 15, "0.00001234" or
// "123456789012346000"; returns its length.
int WriteShortPlain(const DecimalForm& form, char* text) {
  char* out = text;
  if (form.negative) *out++ = '-';
  const int n = form.exponent;
  if (n <= 0) {
    *out++ = '0';
    *out++ = '.';
    for (int zero = 0; zero < -n; ++zero) *out++ = '0';
    out = WriteDigits(form, form.count, out);
  } else {
    out = WriteDigits(form, n, out);
    for (int zero = form.count; zero < n; ++zero) *out++ = '0';
  }
  return static_cast<int>(out - text);
}

// Writes "d.dddE±N", the first digit, the rest after a point and the
// exponent; returns its length.
int WriteExponent(const DecimalForm& form, char* text) {
  char* out = text;
  if (form.negative) *out++ = '-';
  out = WriteDigits(form, 1, out);
  *out++ = 'E';
  out = std::to_chars(out, text + LongestFloatText, form.exponent - 1).ptr;
  return static_cast<int>(out - text);
}

// The plain text of any form as a string, for RoundDigits's text path: a
// double's plain text runs to hundreds of zeros.
std::string PlainText(const DecimalForm& form) {
  std::array<char, 16> buffer;
  const std::string digits(buffer.data(), WriteDigits(form, form.count, buffer.data()));
  std::string text = form.negative ? "-" : "";
  const int n = form.exponent;
  if (n <= 0) {
    text += "0.";
    text.append(-n, '0');
    text += digits;
  } else if (n >= form.count) {
    text += digits;
    text.append(n - form.count, '0');
  } else {
    text += digits.substr(0, n);
    text += '.';
    text += digits.substr(n);
  }
  return text;
}

// Whole and half numbers below 10^9, which every line of the ladder and most
// rates are, written straight from their value to out (at most 12
// characters): with at most ten digits the rounding to 15 cannot touch them.
// Returns the length, or 0 for any other value; `halves` is 2x.
int WriteHalves(const BinaryParts& parts, char* out, long long& halves) {
  // 2x = M × 2^(twos + 1) is whole when the bits shifted out are all 0; a
  // half number below 10^9 has at most 31 significant bits, so most values
  // fail on the low bits of M alone.
  if (parts.special || (parts.significand & 0x1ffffffffULL) != 0) return 0;
  const int shift = -(parts.twos + 1);
  if (parts.significand != 0 && (shift < 0 || shift > 63)) return 0;
  const uint64_t twice = parts.significand == 0 ? 0 : parts.significand >> shift;
  if (parts.significand != 0 && (twice << shift != parts.significand || twice >= 2000000000ULL)) return 0;
  halves = parts.negative ? -static_cast<long long>(twice) : static_cast<long long>(twice);
  char* end = out;
  if (halves < 0) *end++ = '-';
  const long long magnitude = halves < 0 ? -halves : halves;
  end = std::to_chars(end, out + LongestFloatText, magnitude / 2).ptr;
  if (magnitude % 2 != 0) end = std::copy_n(".5", 2, end);
  return static_cast<int>(end - out);
}

// What FloatText writes for a finite value, and what it wrote it from: twice
// the value for a whole or half number below 10^9, otherwise its form rounded
// to 15 digits, plain for 0.d × 10^N with N from −3 to 15 and in the exponent
// form beyond.
struct WrittenText {
  int length = 0;  // at most LongestFloatText
  bool byHalves = false;
  long long halves = 0;
  DecimalForm form;
};

WrittenText WriteFloatText(Extended x, const BinaryParts& parts, char* text) {
  WrittenText written;
  written.length = WriteHalves(parts, text, written.halves);
  written.byHalves = written.length > 0;
  if (written.byHalves) return written;
  const DecimalForm& form = written.form = DecimalFormOf(x, parts);
  const bool exponentForm = form.exponent > 15 || form.exponent < -3;
  written.length = exponentForm ? WriteExponent(form, text) : WriteShortPlain(form, text);
  return written;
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

// RoundDigits on the plain text itself: cut after `count` decimals and carry
// by hand. The digits of the form do the same faster; this is for the counts
// beyond what they cover.
double RoundDigitsByText(int count, double x) {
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

// digits × 10^scale with the sign, as StrictFloat reads a text of that value
// and StoreDouble stores it; for scales of 10^-15 to 10^0.
double StoredDecimal(uint64_t digits, int scale, bool negative) {
  Extended magnitude = 0;
  ScaledExactly(digits, scale, magnitude);
  return StoreDouble(negative ? -magnitude : magnitude);
}

}  // namespace

std::string FloatText(Extended x) {
  if (std::isnan(x)) return "NAN";
  if (std::isinf(x)) return x < 0 ? "-INF" : "INF";
  std::array<char, LongestFloatText> text;
  return {text.data(), static_cast<size_t>(WriteFloatText(x, PartsOf(x), text.data()).length)};
}

TextCell::TextCell(std::string_view text) : m_value(SafeFloat(text)) {
  if (text.size() <= m_short.size()) {
    std::copy(text.begin(), text.end(), m_short.begin());
    m_size = static_cast<uint8_t>(text.size());
  } else {
    m_long = text;
    m_size = LongText;
  }
}

TextCell TextCell::Of(Extended x) {
  const BinaryParts parts = PartsOf(x);
  if (parts.special) return TextCell(FloatText(x));
  TextCell cell;
  const WrittenText written = WriteFloatText(x, parts, cell.m_short.data());
  cell.m_size = static_cast<uint8_t>(written.length);
  // The value the text reads as, from what it was written from: SafeFloat
  // rounds the same decimal once, so they agree to the bit. Twice a half
  // number is exact, and "0" reads as +0. The digits are scaled by at most
  // 10^42, far inside the double range; a text beyond the exact powers of ten
  // is read back.
  const DecimalForm& form = written.form;
  Extended magnitude = 0;
  if (written.byHalves) {
    cell.m_value = static_cast<double>(written.halves) / 2;
  } else if (ScaledExactly(form.digits, form.exponent - form.count, magnitude)) {
    cell.m_value = static_cast<double>(form.negative ? -magnitude : magnitude);
  } else {
    cell.m_value = SafeFloat(cell.text());
  }
  return cell;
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
  const DecimalForm form = DecimalFormOf(x);
  if (form.count == 0 || count < 0 || count > 15) return RoundDigitsByText(count, x);
  // The text's decimals, and what is left of its digits once it is cut
  // after `count` of them; the value of each is read as the text's would be.
  const int decimals = form.count - form.exponent;
  if (decimals <= 0) return x;
  if (decimals <= count) return StoredDecimal(form.digits, -decimals, form.negative);
  const int cut = decimals - count;
  uint64_t kept = cut > form.count ? 0 : form.digits / WholePowersOfTen[cut];
  const uint64_t next = cut - 1 >= form.count ? 0 : form.digits / WholePowersOfTen[cut - 1] % 10;
  if (next >= 5) {
    // Decimals of all nines carry into the whole part, which is checked
    // against 32 bits first.
    const uint64_t whole = kept / WholePowersOfTen[count];
    if (kept % WholePowersOfTen[count] == WholePowersOfTen[count] - 1 && whole > std::numeric_limits<int32_t>::max()) {
      std::string text = form.negative ? "-" : "";
      text += std::to_string(whole);
      throw ConversionError::NotAnInteger(text);
    }
    ++kept;
  }
  return StoredDecimal(kept, -count, form.negative);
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
  // Each product is checked where it is made: a power beyond the extended
  // range fails there, before a reciprocal could turn it into a zero.
  Extended result = 1, square = x;
  for (;;) {
    if (bits & 1) result = CheckedExtended(result * square);
    bits >>= 1;
    if (bits == 0) break;
    square = CheckedExtended(square * square);
  }
  if (n < 0) return Quotient(1, result);
  return result;
}
