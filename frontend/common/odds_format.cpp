#include "frontend/common/odds_format.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <iterator>
#include <charconv>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <utility>

#include <boost/multiprecision/cpp_int.hpp>
#include <fmt/format.h>

#include "engine/conversion_error.h"
#include "engine/number_text.h"
#include "frontend/common/refusal.h"
#include "frontend/common/table_columns.h"

namespace {

using Int = boost::multiprecision::cpp_int;

// An exact value: `den` above 0, the two without a common factor.
struct Rational {
  Int num, den = 1;
};

Rational Whole(int n) { return {n, 1}; }

// The greatest common divisor, by one step of Euclid's first: the binary
// method Boost uses walks the bits of the larger number however small the
// other is, and the values here pair a few digits with thousands (1E-4944).
Int Gcd(Int a, Int b) {
  if (a < 0) a = -a;
  if (b < 0) b = -b;
  if (a > b) std::swap(a, b);
  if (a == 0) return b;
  return boost::multiprecision::gcd(a, Int(b % a));
}

Rational Reduced(Int num, Int den) {
  if (den < 0) num = -num, den = -den;
  const Int common = Gcd(num, den);
  if (common > 1) num /= common, den /= common;
  return {num, den};
}

// A sum with a whole number is in lowest terms as it stands (a common
// factor of n + k·d and d divides n), so the costly reduction of two long
// numbers is left for sums of two fractions.
Rational operator+(const Rational& a, const Rational& b) {
  if (a.den == 1 || b.den == 1) return {a.num * b.den + b.num * a.den, a.den * b.den};
  return Reduced(a.num * b.den + b.num * a.den, a.den * b.den);
}
Rational operator-(const Rational& a, const Rational& b) { return a + Rational{-b.num, b.den}; }

// Each numerator reduced against the other denominator: the product of the
// rest is in lowest terms, and each factor found pairs a short number (a
// whole 1 or 100, more often than not) with a long one.
Rational operator*(const Rational& a, const Rational& b) {
  const Int first = Gcd(a.num, b.den), second = Gcd(b.num, a.den);
  return {(a.num / first) * (b.num / second), (a.den / second) * (b.den / first)};
}
Rational operator/(const Rational& a, const Rational& b) {
  return b.num < 0 ? a * Rational{-b.den, -b.num} : a * Rational{b.den, b.num};
}
bool operator<(const Rational& a, const Rational& b) { return a.num * b.den < b.num * a.den; }
bool operator<=(const Rational& a, const Rational& b) { return !(b < a); }

Int TenTo(std::size_t n) { return boost::multiprecision::pow(Int(10), static_cast<unsigned>(n)); }

// More digits than any price has; beyond them a text is refused rather
// than worked on, so that a hostile cell cannot make the arithmetic slow.
constexpr std::size_t MostDigits = 100;

// The power of ten after the mantissa, from the text after "e": "1E",
// "1E+" and "1E-" have no digits and a power of 0.
std::optional<long> PowerOf(std::string_view power) {
  if (!power.empty() && power.front() == '+') power.remove_prefix(1);
  if (power.empty() || power == "-") return 0;
  long shift = 0;
  const auto [end, error] = std::from_chars(power.data(), power.data() + power.size(), shift);
  if (error != std::errc()) return std::nullopt;
  return shift;
}

// The exact value of a number by the window's rule (StrictFloat's), or
// nothing. StrictFloat has checked the form, so the digits are read here
// without checks of their own; as the value it read is neither 0 nor
// beyond the extended range, the power of ten left once the digits are
// stripped of their zeros is within some five thousand.
std::optional<Rational> ExactNumber(std::string_view text) {
  Extended value = 0;
  try {
    value = StrictFloat(text);
  } catch (const ConversionError&) {
    return std::nullopt;
  }
  if (value == 0) return Whole(0);
  text = Trimmed(text);
  const bool negative = text.front() == '-';
  if (text.front() == '-' || text.front() == '+') text.remove_prefix(1);
  const std::size_t mark = std::min(text.find_first_of("eE"), text.size());
  const std::string_view mantissa = text.substr(0, mark);
  const auto power = PowerOf(text.substr(std::min(mark + 1, text.size())));
  if (!power) return std::nullopt;
  std::string digits;
  std::copy_if(mantissa.begin(), mantissa.end(), std::back_inserter(digits), [](char c) { return c != '.'; });
  const std::size_t point = mantissa.find('.');
  long exponent = *power - (point == std::string_view::npos ? 0 : static_cast<long>(mantissa.size() - point - 1));
  digits.erase(0, digits.find_first_not_of('0'));
  const std::size_t last = digits.find_last_not_of('0');
  exponent += static_cast<long>(digits.size() - last - 1);
  digits.erase(last + 1);
  if (digits.size() > MostDigits) return std::nullopt;
  const Int num = negative ? Int(-Int(digits)) : Int(digits);
  return exponent >= 0 ? Rational{num * TenTo(static_cast<std::size_t>(exponent)), 1}
                       : Reduced(num, TenTo(static_cast<std::size_t>(-exponent)));
}

// The digits of |num| as text.
std::string DigitsOf(const Int& num) { return (num < 0 ? Int(-num) : num).str(); }

// "-12.345" from -12345 and 3 decimals; no trailing zeros after the point.
std::string PlacedPoint(const Int& scaled, std::size_t decimals) {
  std::string digits = DigitsOf(scaled);
  if (digits.size() <= decimals) digits.insert(0, decimals - digits.size() + 1, '0');
  std::string text = digits.substr(0, digits.size() - decimals);
  std::string fraction = digits.substr(digits.size() - decimals);
  fraction.erase(fraction.find_last_not_of('0') + 1);
  if (!fraction.empty()) text += '.' + fraction;
  return (scaled < 0 && text != "0" ? "-" : "") + text;
}

// Divides the factors 5 out of `n` (above 0) and counts them: by 5^27, the
// most a 64-bit limb holds, while it divides, so that a denominator of
// 10^4944 takes some two hundred divisions, not five thousand.
std::size_t FivesOut(Int& n) {
  static const Int chunk = boost::multiprecision::pow(Int(5), 27);
  std::size_t fives = 0;
  while (n % chunk == 0) n /= chunk, fives += 27;
  while (n % 5 == 0) n /= 5, ++fives;
  return fives;
}

// The value's exact decimal text when its denominator has no factor but 2
// and 5; nothing else.
std::optional<std::string> TerminatingText(const Rational& x) {
  Int rest = x.den;
  const std::size_t twos = boost::multiprecision::lsb(rest);
  rest >>= twos;
  const std::size_t fives = FivesOut(rest);
  if (rest != 1) return std::nullopt;
  const std::size_t decimals = std::max(twos, fives);
  return PlacedPoint(x.num * TenTo(decimals) / x.den, decimals);
}

// The shortest text of the 80-bit value nearest x. The exact value is cut
// after `cut` decimals and a 1 put after them. A halfway point between two
// 80-bit values has at most 65 decimals plus about 3.4 for each zero after
// the point of a value below 1; with more decimals than that, the text
// rounds as x itself does (x does not terminate, so it is no halfway point).
std::string NearestText(const Rational& x) {
  const Int size = x.num < 0 ? Int(-x.num) : x.num;
  const std::size_t cut = 70 + 4 * DigitsOf(x.den / size).size();
  std::string digits = DigitsOf(size * TenTo(cut) / x.den);
  if (digits.size() <= cut) digits.insert(0, cut - digits.size() + 1, '0');
  digits.insert(digits.size() - cut, ".");
  const Extended value = StrictFloat((x.num < 0 ? "-" : "") + digits + "1");
  std::array<char, 64> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return std::string(buffer.data(), result.ptr);
}

// The nearest 80-bit value is looked for only where the exact one does not
// terminate: a terminating value beyond the 80-bit range (1 / 2E-4944) still
// has its exact text.
std::string ExactText(const Rational& x) {
  if (std::optional<std::string> exact = TerminatingText(x)) return *std::move(exact);
  return NearestText(x);
}

// Whether size / den >= 10^power.
bool AtLeastTenTo(const Int& size, const Int& den, long power) {
  return power >= 0 ? size >= den * TenTo(static_cast<std::size_t>(power))
                    : size * TenTo(static_cast<std::size_t>(-power)) >= den;
}

// The power of ten of the first digit of size / den (both above 0): 2 for
// 123.4, -3 for 0.00123. The bit lengths of the two numbers tell it to
// within one, so a comparison or two settle it, however far the value is
// from 1, without writing out thousands of digits.
long LeadingPower(const Int& size, const Int& den) {
  const auto bits = static_cast<double>(boost::multiprecision::msb(size)) -
                    static_cast<double>(boost::multiprecision::msb(den));
  long power = static_cast<long>(std::floor(bits * std::log10(2.0)));
  while (!AtLeastTenTo(size, den, power)) --power;
  while (AtLeastTenTo(size, den, power + 1)) ++power;
  return power;
}

// The significant digits of a value shown to people.
constexpr int ShownDigits = 6;

// |x| rounded to ShownDigits significant digits, halves away from zero: the
// digits as a whole number from 10^(ShownDigits-1) up, and the power of
// ten of the first.
std::pair<Int, long> ShownDigitsOf(const Rational& x) {
  const Int size = x.num < 0 ? Int(-x.num) : x.num;
  long power = LeadingPower(size, x.den);
  const long shift = ShownDigits - 1 - power;
  const Int num = shift >= 0 ? size * TenTo(static_cast<std::size_t>(shift)) : size;
  const Int den = shift >= 0 ? x.den : x.den * TenTo(static_cast<std::size_t>(-shift));
  Int digits = (2 * num + den) / (2 * den);
  // 999999.5 rounds up to a seventh digit.
  if (digits == TenTo(ShownDigits)) digits /= 10, ++power;
  return {digits, power};
}

// Fixed form from 10^FixedLeast up to 10^(FixedMost + 1), as JavaScript
// writes numbers: beyond, the zeros a fixed form would need (thousands for
// 1E4000) say nothing the exponent does not.
constexpr long FixedLeast = -6, FixedMost = 20;

// x rounded to ShownDigits significant digits, halves away from zero, with
// no zeros after the last digit that counts: fixed form ("123457000",
// "0.0000333333") within the range above, else exponent form as %g writes
// it ("1e+4000", "1.23457e-07").
std::string RoundedText(const Rational& x) {
  if (x.num == 0) return "0";
  const auto [digits, power] = ShownDigitsOf(x);
  const std::string sign = x.num < 0 ? "-" : "";
  if (power >= FixedLeast && power <= FixedMost) {
    const long decimals = ShownDigits - 1 - power;
    if (decimals >= 0) return sign + PlacedPoint(digits, static_cast<std::size_t>(decimals));
    return sign + DigitsOf(digits) + std::string(static_cast<std::size_t>(-decimals), '0');
  }
  return fmt::format("{}{}e{}{:02}", sign, PlacedPoint(digits, ShownDigits - 1), power < 0 ? '-' : '+',
                     power < 0 ? -power : power);
}

// How messages name a format: "a Hong Kong price".
std::string_view Article(OddsFormat format) {
  return format == OddsFormat::Indonesian || format == OddsFormat::American ? "an" : "a";
}

std::string_view NameOf(OddsFormat format) {
  constexpr std::array<std::string_view, 6> names = {"decimal",    "Hong Kong", "Malay",
                                                     "Indonesian", "American",  "fractional"};
  return names[static_cast<std::size_t>(format)];
}

std::string_view ExampleOf(OddsFormat format) {
  constexpr std::array<std::string_view, 6> examples = {"1.95", "0.95", "-0.8", "-1.25", "-125 or +150",
                                                        "5/2, 4/5 or evens"};
  return examples[static_cast<std::size_t>(format)];
}

[[noreturn]] void Refuse(std::string_view text, OddsFormat format, std::string_view why) {
  Refusal refusal(RefusalCode::NotAFormatPrice, std::string(text));
  refusal.wanted = fmt::format("{} {} price{}", Article(format), NameOf(format), why);
  refusal.format = std::string(OddsFormatWord(format));
  throw CellRefusal(std::move(refusal));
}

[[noreturn]] void RefuseForm(std::string_view text, OddsFormat format) {
  Refuse(text, format, fmt::format(" such as {}", ExampleOf(format)));
}

// The exact text of the value a price `text` in `format` stands for. A value
// that does not terminate and lies beyond the 80-bit range (-3E-4944 in
// Malay is a decimal price of about 3.3E4943) has no nearest value to write.
std::string ExactTextOf(const Rational& x, std::string_view text, OddsFormat format) {
  try {
    return ExactText(x);
  } catch (const ConversionError&) {
    Refuse(text, format, " of a size rara can write");
  }
}

bool IsEvens(std::string_view text) {
  text = Trimmed(text);
  constexpr std::string_view evens = "evens";
  return text.size() == evens.size() && std::equal(text.begin(), text.end(), evens.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == b;
         });
}

// N/M, each a number by the window's rule, as d - 1.
Rational FractionOf(std::string_view text) {
  constexpr OddsFormat format = OddsFormat::Fractional;
  if (IsEvens(text)) return Whole(1);
  const std::size_t slash = text.find('/');
  if (slash == std::string_view::npos) RefuseForm(text, format);
  const auto num = ExactNumber(text.substr(0, slash));
  const auto den = ExactNumber(text.substr(slash + 1));
  if (!num || !den) RefuseForm(text, format);
  if (den->num == 0) Refuse(text, format, ": its denominator is 0");
  const Rational fraction = *num / *den;
  if (fraction.num <= 0) Refuse(text, format, " above 0");
  return fraction;
}

// The decimal value of a price in `format`, checked against the range of
// values the format has.
Rational DecimalOf(std::string_view text, OddsFormat format) {
  if (format == OddsFormat::Fractional) return Whole(1) + FractionOf(text);
  const auto value = ExactNumber(text);
  if (!value) RefuseForm(text, format);
  const Rational& x = *value;
  const Rational one = Whole(1), hundred = Whole(100);
  switch (format) {
    case OddsFormat::Decimal:
      if (x <= one) Refuse(text, format, " above 1");
      return x;
    case OddsFormat::HongKong:
      if (x <= Whole(0)) Refuse(text, format, " above 0");
      return x + one;
    case OddsFormat::Malay:
      if (x.num == 0 || one < x || x < Whole(-1)) Refuse(text, format, " from -1 to 1 (not 0)");
      return x.num > 0 ? x + one : one - one / x;
    case OddsFormat::Indonesian:
      if (Whole(-1) < x && x < one) Refuse(text, format, " of -1 or less or 1 or more");
      return x.num > 0 ? x + one : one - one / x;
    case OddsFormat::American:
      if (Whole(-100) < x && x < hundred) Refuse(text, format, " of -100 or less or 100 or more");
      return x.num > 0 ? one + x / hundred : one - hundred / x;
    case OddsFormat::Fractional: break;
  }
  return x;
}

// A decimal price d above 1, written in `format`, as a value (a fraction's
// N/M is this value in lowest terms).
Rational ValueIn(const Rational& d, OddsFormat format) {
  const Rational one = Whole(1), two = Whole(2), win = d - one;
  switch (format) {
    case OddsFormat::Decimal: return d;
    case OddsFormat::HongKong:
    case OddsFormat::Fractional: return win;
    case OddsFormat::Malay: return d <= two ? win : Whole(-1) / win;
    case OddsFormat::Indonesian: return two <= d ? win : Whole(-1) / win;
    case OddsFormat::American: return two <= d ? win * Whole(100) : Whole(-100) / win;
  }
  return d;
}

std::string FractionText(const Rational& x) { return fmt::format("{}/{}", x.num.str(), x.den.str()); }

// A fraction for people: exact while its two numbers have no more digits
// than a whole number in fixed form; past that (a decimal price of 1E4000)
// each is rounded as the other formats' values are.
std::string ShownFraction(const Rational& x) {
  const Int beyond = TenTo(FixedMost + 1);
  if (x.num < beyond && -x.num < beyond && x.den < beyond) return FractionText(x);
  return fmt::format("{}/{}", RoundedText(Rational{x.num, 1}), RoundedText(Rational{x.den, 1}));
}

}  // namespace

std::string_view OddsFormatWord(OddsFormat format) {
  constexpr std::array<std::string_view, 6> words = {"decimal",    "hongkong", "malay",
                                                     "indonesian", "american", "fractional"};
  return words[static_cast<std::size_t>(format)];
}

OddsFormat OddsFormatOfWord(std::string_view word) {
  for (int i = 0; i < 6; ++i) {
    if (OddsFormatWord(static_cast<OddsFormat>(i)) == word) return static_cast<OddsFormat>(i);
  }
  throw std::invalid_argument(fmt::format("no odds format '{}'", word));
}

std::string DecimalPriceText(std::string_view text, OddsFormat format) {
  // An empty cell is a missing price in every format, for its reader to
  // judge as it judges a missing decimal one.
  if (format == OddsFormat::Decimal || text.empty()) return std::string(text);
  return ExactTextOf(DecimalOf(text, format), text, format);
}

std::string PriceTextIn(std::string_view text, OddsFormat from, OddsFormat to) {
  const Rational value = ValueIn(DecimalOf(text, from), to);
  return to == OddsFormat::Fractional ? FractionText(value) : ExactTextOf(value, text, from);
}

std::string ShownPriceIn(std::string_view text, OddsFormat from, OddsFormat to) {
  const Rational value = ValueIn(DecimalOf(text, from), to);
  if (to == OddsFormat::Fractional) return ShownFraction(value);
  const std::string shown = RoundedText(value);
  return to == OddsFormat::American && value.num > 0 ? "+" + shown : shown;
}

std::string PriceTextIn(std::string_view decimalText, OddsFormat format) {
  return PriceTextIn(decimalText, OddsFormat::Decimal, format);
}

std::string ShownPriceIn(std::string_view decimalText, OddsFormat format) {
  return ShownPriceIn(decimalText, OddsFormat::Decimal, format);
}

std::string ShownProbability(std::string_view text, OddsFormat from) {
  return RoundedText(Whole(1) / DecimalOf(text, from));
}

std::string ShownPriceText(std::string_view decimalText, OddsFormat format) {
  if (format == OddsFormat::Decimal) return std::string(decimalText);
  try {
    return ShownPriceIn(decimalText, format);
  } catch (const CellRefusal&) {
    // A number that is no price above 1 (a total water below about 2.2
    // scales some of the report's prices under 1) has no text in this
    // format; its decimal text would read as a price of the format.
    if (ExactNumber(decimalText)) return std::string(UnwritablePrice);
    return std::string(decimalText);
  }
}
