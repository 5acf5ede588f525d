#include "frontend/odds_format.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <iterator>
#include <charconv>
#include <optional>
#include <stdexcept>

#include <boost/multiprecision/cpp_int.hpp>
#include <fmt/format.h>

#include "engine/conversion_error.h"
#include "engine/number_text.h"
#include "frontend/cells.h"

namespace {

using Int = boost::multiprecision::cpp_int;

// An exact value: `den` above 0, the two without a common factor.
struct Rational {
  Int num, den = 1;
};

Rational Reduced(Int num, Int den) {
  if (den < 0) num = -num, den = -den;
  const Int common = boost::multiprecision::gcd(num, den);
  if (common > 1) num /= common, den /= common;
  return {num, den};
}

Rational operator+(const Rational& a, const Rational& b) { return Reduced(a.num * b.den + b.num * a.den, a.den * b.den); }
Rational operator-(const Rational& a, const Rational& b) { return Reduced(a.num * b.den - b.num * a.den, a.den * b.den); }
Rational operator*(const Rational& a, const Rational& b) { return Reduced(a.num * b.num, a.den * b.den); }
Rational operator/(const Rational& a, const Rational& b) { return Reduced(a.num * b.den, a.den * b.num); }
bool operator<(const Rational& a, const Rational& b) { return a.num * b.den < b.num * a.den; }
bool operator<=(const Rational& a, const Rational& b) { return !(b < a); }

Rational Whole(int n) { return {n, 1}; }

Int TenTo(std::size_t n) { return boost::multiprecision::pow(Int(10), static_cast<unsigned>(n)); }

// More digits than any price has; beyond them a text is refused rather
// than worked on, so that a hostile cell cannot make the arithmetic slow.
constexpr std::size_t MostDigits = 100;

std::string_view Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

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

// The value's exact decimal text when its denominator has no factor but 2
// and 5; nothing else.
std::optional<std::string> TerminatingText(const Rational& x) {
  Int rest = x.den;
  std::size_t twos = 0, fives = 0;
  while (rest % 2 == 0) rest /= 2, ++twos;
  while (rest % 5 == 0) rest /= 5, ++fives;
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

// x rounded to `significant` digits, halves away from zero, in fixed form.
std::string RoundedText(const Rational& x, int significant) {
  if (x.num == 0) return "0";
  const Int size = x.num < 0 ? Int(-x.num) : x.num;
  // The number of digits of |x| before the point (below 1: minus the
  // zeros after it).
  long digits = static_cast<long>(DigitsOf(size / x.den).size());
  if (size < x.den) {
    digits = 0;
    while (size * TenTo(static_cast<std::size_t>(-digits + 1)) < x.den) --digits;
  }
  const long decimals = std::max(0L, significant - digits);
  const Int scaled = size * TenTo(static_cast<std::size_t>(decimals));
  const Int rounded = (2 * scaled + x.den) / (2 * x.den);
  return PlacedPoint(x.num < 0 ? Int(-rounded) : rounded, static_cast<std::size_t>(decimals));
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
  if (to == OddsFormat::Fractional) return FractionText(value);
  const std::string shown = RoundedText(value, 6);
  return to == OddsFormat::American && value.num > 0 ? "+" + shown : shown;
}

std::string PriceTextIn(std::string_view decimalText, OddsFormat format) {
  return PriceTextIn(decimalText, OddsFormat::Decimal, format);
}

std::string ShownPriceIn(std::string_view decimalText, OddsFormat format) {
  return ShownPriceIn(decimalText, OddsFormat::Decimal, format);
}

std::string ShownProbability(std::string_view text, OddsFormat from) {
  return RoundedText(Whole(1) / DecimalOf(text, from), 6);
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
