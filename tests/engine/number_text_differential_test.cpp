// The number text against glibc over many seeded random cases: texts of up
// to 40 digits at decimal exponents across the whole extended range, and
// doubles and extended values from the smallest subnormal to the largest.
// Every case must agree to the last bit; there is no tolerance.

#include <gtest/gtest.h>

#include <bit>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "engine/number_text.h"
#include "tests/engine/library_number_text.h"
#include "tests/engine/test_support.h"

namespace {

constexpr int Cases = 40000;

// A text the number rules accept, made from random parts, and the parts
// themselves, which the library reads without looking at the text.
struct RandomDecimal {
  std::string text;
  bool negative = false;
  std::string digits;  // every digit of the mantissa, before and after "."
  long long scale = 0; // the value is digits × 10^scale
};

class TextMaker {
 public:
  explicit TextMaker(uint64_t seed) : m_random(seed) {}

  RandomDecimal make() {
    RandomDecimal d;
    const int count = chance(4) ? below(21) + 20 : below(19) + 1;
    for (int i = 0; i < count; ++i) d.digits += static_cast<char>('0' + below(10));
    if (!chance(10)) d.digits[0] = static_cast<char>('1' + below(9));
    const int point = chance(5) ? count : below(count + 1);
    const int fractionDigits = count - point;

    // Half the values lie where the engine's own cells do, half anywhere
    // from below the smallest subnormal to beyond the largest value.
    const int decimalExponent = chance(2) ? below(61) - 30 : below(9981) - 4990;
    long long exponent = decimalExponent - (count - 1 - fractionDigits);
    if (exponent > 4999) exponent = 4999;
    if (exponent < -4999) exponent = -4999;
    d.scale = exponent - fractionDigits;

    const int sign = below(3);
    d.negative = sign == 1;
    d.text = std::string(below(2), ' ') + (sign == 1 ? "-" : sign == 2 ? "+" : "");
    d.text += d.digits.substr(0, point);
    if (point < count || chance(3)) d.text += "." + d.digits.substr(point);
    if (exponent != 0 || chance(2)) d.text += exponentText(exponent);
    d.text += std::string(below(2), ' ');
    return d;
  }

 private:
  int below(int n) { return static_cast<int>(m_random() % n); }
  bool chance(int oneIn) { return below(oneIn) == 0; }

  std::string exponentText(long long exponent) {
    std::string text = chance(2) ? "E" : "e";
    if (exponent < 0) {
      text += "-";
    } else if (chance(2)) {
      text += "+";
    }
    return text + std::string(below(3), '0') + std::to_string(std::llabs(exponent));
  }

  std::mt19937_64 m_random;
};

TEST(NumberTextAgainstTheLibrary, StrictFloatRoundsEveryTextOnceToExtended) {
  TextMaker maker(20261215);
  int refused = 0, zeros = 0;
  for (int i = 0; i < Cases; ++i) {
    const RandomDecimal d = maker.make();
    const long double expected = LibraryDecimal(d.negative, d.digits, d.scale);
    if (std::isinf(expected)) {
      ++refused;
      ASSERT_EQ(FailureOf([&] { StrictFloat(d.text); }),
                "NotANumber: '" + d.text + "' is not a valid floating point value");
      ASSERT_EQ(Hex(SafeFloat(d.text)), Hex(0.0)) << d.text;
      continue;
    }
    if (expected == 0 && d.digits.find_first_not_of('0') != std::string::npos) ++zeros;
    ASSERT_EQ(ExtendedHex(StrictFloat(d.text)), ExtendedHex(expected)) << d.text;
    const double stored = static_cast<double>(expected);
    ASSERT_EQ(Hex(SafeFloat(d.text)), Hex(std::isinf(stored) ? 0.0 : stored)) << d.text;
  }
  // The values reach beyond the extended range at both ends.
  EXPECT_GT(refused, Cases / 1000);
  EXPECT_GT(zeros, Cases / 1000);
}

// Random values: every bit pattern of a double; doubles and extended values
// spread evenly over the binary exponents the engine's cells meet; extended
// values over the whole extended range, subnormals included.
class ValueMaker {
 public:
  explicit ValueMaker(uint64_t seed) : m_random(seed) {}

  double anyDouble() {
    for (;;) {
      const double x = std::bit_cast<double>(m_random());
      if (std::isfinite(x)) return x;
    }
  }
  long double extended(int lowestExponent, int highestExponent) {
    const uint64_t significand = m_random() | (m_random() % 8 == 0 ? 0 : 1ULL << 63);
    const int exponent = lowestExponent + static_cast<int>(m_random() % (highestExponent - lowestExponent + 1));
    const long double x = std::ldexp(static_cast<long double>(significand), exponent - 63);
    return m_random() % 2 ? -x : x;
  }
  double cellDouble() { return static_cast<double>(extended(-40, 150)); }

 private:
  std::mt19937_64 m_random;
};

TEST(NumberTextAgainstTheLibrary, FloatTextWritesTheExactlyRoundedDigits) {
  ValueMaker maker(15);
  for (int i = 0; i < Cases; ++i) {
    const long double values[] = {maker.anyDouble(), maker.cellDouble(), maker.extended(-40, 150),
                                  maker.extended(-16445, 16383)};
    for (const long double x : values) {
      ASSERT_EQ(FloatText(x), LibraryFloatText(x)) << ExtendedHex(x);
    }
  }
}

// A user's locale with a decimal comma changes neither reading nor writing
// (the window runs in the user's locale). Skipped where no such locale is
// installed; LOCPATH can point at one made with localedef.
TEST(NumberTextAgainstTheLibrary, IgnoresTheLocale) {
  const std::string before = std::setlocale(LC_ALL, nullptr);
  bool found = false;
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8"}) {
    if (std::setlocale(LC_ALL, name)) {
      found = true;
      break;
    }
  }
  if (!found) GTEST_SKIP() << "no locale with a decimal comma is installed";
  const std::string commaText = FloatText(1.5e-300);
  const std::string largeText = FloatText(1.25e300L);
  const Extended readLong = StrictFloat("1.25105855782730E-253");
  const std::string readComma = FailureOf([] { StrictFloat("1,5"); });
  std::setlocale(LC_ALL, before.c_str());
  EXPECT_EQ(commaText, "1.5E-300");
  EXPECT_EQ(largeText, "1.25E300");
  EXPECT_EQ(ExtendedHex(readLong), "0xe.aceff0f8b4dcbffp-844");
  EXPECT_EQ(readComma, "NotANumber: '1,5' is not a valid floating point value");
}

}  // namespace
