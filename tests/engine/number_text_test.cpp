#include "engine/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "tests/engine/library_number_text.h"
#include "tests/engine/test_support.h"

namespace {

struct FloatTextRow {
  const char* name;
  Extended x;
  const char* text;
};

TEST(FloatText, WritesFifteenSignificantDigitsInPlainOrExponentForm) {
  const FloatTextRow rows[] = {
      {"0.92", 0.92, "0.92"},
      {"one", 1, "1"},
      {"half", 0.5, "0.5"},
      {"minus half", -0.5, "-0.5"},
      {"negative zero", -0.0, "0"},
      {"zero", 0.0, "0"},
      {"hundred", 100, "100"},
      {"1.5", 1.5, "1.5"},
      {"0.0001", 0.0001, "0.0001"},
      {"largest double below 0.0001", std::nextafter(0.0001, 0.0), "0.0001"},
      {"0.00001", 0.00001, "1E-5"},
      {"0.0000015", 0.0000015, "1.5E-6"},
      {"one third", 1.0 / 3.0, "0.333333333333333"},
      {"two thirds", 2.0 / 3.0, "0.666666666666667"},
      {"0.1 + 0.2", 0.1 + 0.2, "0.3"},
      {"fifteen nines", 999999999999999.0, "999999999999999"},
      {"ten to the fifteenth", 1e15, "1E15"},
      {"999999999999999.5 rounds up into exponent form", 999999999999999.5, "1E15"},
      {"eighteen digits", 123456789012345678.0, "1.23456789012346E17"},
      {"rounds in the fifteenth digit", 123456789012345.6, "123456789012346"},
      {"12345.678", 12345.678, "12345.678"},
      {"negative exponent form", -0.000012345, "-1.2345E-5"},
      {"largest double", std::numeric_limits<double>::max(), "1.79769313486232E308"},
      {"smallest subnormal", std::numeric_limits<double>::denorm_min(), "4.94065645841247E-324"},
      {"extended beyond doubles", 1e400L, "1E400"},
      {"exact 18 digits end in 500 at a small exponent", 0x1.3a0a78906d96p-496, "5.99609357278E-150"},
      {"largest extended", std::numeric_limits<Extended>::max(), "1.18973149535723E4932"},
      {"smallest extended subnormal", std::numeric_limits<Extended>::denorm_min(), "3.64519953188247E-4951"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(FloatText(row.x), row.text);
  }
}

// Whole and half numbers have their own short way to text; it must give
// what the digits would, up to where the short way stops and beyond.
TEST(FloatText, WritesWholeAndHalfNumbersAsTheDigitsWould) {
  std::vector<Extended> values = {1e9L - 0.5L, 1e9L, 1e9L + 0.5L, 999999999.25L, 2147483648.5L, 0.25L, -0.0L};
  for (int k = -4000; k <= 4000; ++k) values.push_back(k / 2.0L);
  for (Extended x : values) {
    SCOPED_TRACE(ExtendedHex(x));
    EXPECT_EQ(FloatText(x), LibraryFloatText(x));
  }
}

TEST(StrictFloat, AcceptsPlainDecimalTexts) {
  const struct {
    const char* text;
    double value;
  } rows[] = {
      {" 1.5 ", 1.5}, {"+1.5", 1.5}, {".5", 0.5}, {"5.", 5}, {".", 0},
      {"1e3", 1000}, {"1E+3", 1000}, {"1E", 1}, {"1e+", 1}, {"-2.25", -2.25}, {"1e-3", 0.001},
      {"1E500", std::numeric_limits<double>::infinity()},  // within extended, beyond double
      {"1E-400", 0},
      {"0E4999", 0}, {"-0.000e4999", -0.0}, {"0E-4999", 0},  // zero at any scale
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(Hex(static_cast<double>(StrictFloat(row.text))), Hex(row.value));
  }
}

TEST(StrictFloat, RefusesEverythingElseNamingTheTextAsPassed) {
  const char* rows[] = {"", "   ", "1,5", "1 000", "1.5.2", "- 1", "0x10", "\t1", "1\t",
                        "1e5000", "-", "+a", "abc", "1e4999", "E5"};
  for (const char* text : rows) {
    SCOPED_TRACE(text);
    EXPECT_EQ(FailureOf([&] { StrictFloat(text); }),
              "NotANumber: '" + std::string(text) + "' is not a valid floating point value");
  }
}

// The text's exact decimal value is rounded once to extended at every
// exponent, however many digits it has.
TEST(StrictFloat, RoundsTheExactDecimalOnceToExtended) {
  const struct {
    const char* text;
    const char* extended;
  } rows[] = {
      {"1.25105855782730E-253", "0xe.aceff0f8b4dcbffp-844"},
      {"5.85542816860582E160", "0x8.54693ae84483401p+531"},
      {"123456789012345678901234567890", "0xc.77487fb61b9f077p+93"},
      {"1.18973149535723176505E4932", "0xf.fffffffffffffffp+16380"},  // rounds down to the largest
      {"3.6451995318824746025e-4951", "0x0.000000000000001p-16385"},  // the smallest subnormal
      {"1.8225997659412373012e-4951", "0x0p+0"},                      // below half of it
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(ExtendedHex(StrictFloat(row.text)), row.extended);
  }
  EXPECT_EQ(FailureOf([] { StrictFloat("1.18973149535723176506E4932"); }),
            "NotANumber: '1.18973149535723176506E4932' is not a valid floating point value");
}

TEST(StrictFloat, NamesATextWithANulByteWhole) {
  const std::string text("1.22\0x", 6);
  EXPECT_EQ(FailureOf([&] { StrictFloat(text); }),
            "NotANumber: '" + text + "' is not a valid floating point value");
}

// The decimal value is rounded to extended first and then to a double, and
// for this text the two roundings give the lower neighbour of the nearest double.
TEST(StrictFloat, StoresThroughExtendedPrecision) {
  const double nearest = 6.51608991576787;
  EXPECT_EQ(Hex(StoreDouble(StrictFloat("6.51608991576787"))), Hex(std::nextafter(nearest, 0.0)));
}

// A double written with 15 digits or fewer comes back as itself, at any
// exponent.
TEST(SafeFloat, ReadsBackTheDoubleOfAShortText) {
  for (double x : {1.2510585578273E-253, 5.85542816860582E160, 5.99609357278E-150,
                   std::numeric_limits<double>::denorm_min()}) {
    SCOPED_TRACE(Hex(x));
    EXPECT_EQ(Hex(SafeFloat(FloatText(x))), Hex(x));
  }
}

TEST(SafeFloat, ReadsZeroForAnythingThatIsNotADouble) {
  const struct {
    const char* text;
    double value;
  } rows[] = {{"", 0}, {"abc", 0}, {"0/0.5", 0}, {"-0/0.5", 0}, {"1E400", 0}, {"1E-400", 0},
              {"2.5", 2.5}, {"-1.5", -1.5}, {"1.23456789012346E17", 123456789012346000.0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(Hex(SafeFloat(row.text)), Hex(row.value));
  }
}

// Whatever FloatText writes, SafeFloat reads back as the value rounded to
// 15 digits: writing that again gives the same text.
TEST(SafeFloat, ReadsBackEveryTextFloatTextWrites) {
  uint64_t state = 12345;
  for (int i = 0; i < 20000; ++i) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    const double x = std::bit_cast<double>(state);
    if (!std::isfinite(x)) continue;
    const std::string text = FloatText(x);
    SCOPED_TRACE(text);
    ASSERT_EQ(FloatText(SafeFloat(text)), text);
  }
}

// A cell made from a number holds FloatText's text and exactly what
// SafeFloat reads from it, at every exponent the extended format has: the
// cells that cannot be scaled exactly are read back, the rest scaled.
TEST(TextCell, OfANumberAgreesWithItsTextReadBack) {
  std::vector<Extended> values = {0.0L, -0.0L, 1, -1, 0.92L, 1.0L / 3, 2.33333333333333L, 1e15L, 1e-5L,
                                  123456789012345678.0L, 1e-300L, 1e300L, 1e400L, -1e-400L,
                                  std::numeric_limits<Extended>::max(), std::numeric_limits<Extended>::denorm_min(),
                                  std::numeric_limits<Extended>::infinity(),
                                  std::numeric_limits<Extended>::quiet_NaN()};
  uint64_t state = 6789;
  for (int i = 0; i < 20000; ++i) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    // Significands of 64 bits at exponents from 2^-80 to 2^80, where the
    // engine's prices and sums lie, and every tenth across the whole range.
    const int exponent = i % 10 == 0 ? static_cast<int>(state % 32000) - 16000 : static_cast<int>(state % 161) - 80;
    values.push_back(std::ldexp(static_cast<Extended>(state | 1ULL << 63), exponent - 63) * (i % 2 ? -1 : 1));
  }
  for (Extended x : values) {
    const std::string text = FloatText(x);
    SCOPED_TRACE(text);
    const TextCell cell = TextCell::Of(x);
    ASSERT_EQ(cell.text(), text);
    ASSERT_EQ(Hex(cell.value()), Hex(SafeFloat(text)));
  }
}

TEST(TextCell, OfATextReadsItOnce) {
  const struct {
    const char* text;
    double value;
  } rows[] = {{"", 0},
              {"0/0.5", 0},
              {"-1.5", -1.5},
              {"abc", 0},
              {"1E400", 0},
              {"a text longer than any number is kept whole", 0},
              {"1.0000000000000000000000000000000000000001", 1}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    const TextCell cell = row.text;
    EXPECT_EQ(cell.text(), row.text);
    EXPECT_EQ(Hex(cell.value()), Hex(row.value));
  }
  EXPECT_EQ(TextCell().value(), 0);
  for (const TextCell& cell : {TextCell::Of(2.25), TextCell("a text longer than any number is kept whole")}) {
    TextCell moved = cell;
    const TextCell taken = std::move(moved);
    EXPECT_EQ(taken.text(), cell.text());
    EXPECT_EQ(taken.value(), cell.value());
    EXPECT_EQ(moved.text(), "");  // NOLINT(bugprone-use-after-move): what a move leaves is the point
    EXPECT_EQ(moved.value(), 0);
  }
}

TEST(RoundDigits, RoundsTheFifteenDigitTextHalfAwayFromZero) {
  const struct {
    const char* name;
    double x, rounded;
  } rows[] = {
      {"0.9191556771163358", 0.9191556771163358, 0.92},
      {"0.07478890782069454", 0.07478890782069454, 0.07},
      {"1.056 keeps the zero", 1.056, 1.06},
      {"1.005 by its text, not its double", 1.005, 1.01},
      {"0.005", 0.005, 0.01},
      {"2.135", 2.135, 2.14},
      {"99.999 carries", 99.999, 100},
      {"0.995 carries", 0.995, 1},
      {"-1.256", -1.256, -1.26},
      {"-1.996 carries", -1.996, -2},
      {"-0.999 carries from -0", -0.999, -1},
      {"-0.001 gives negative zero", -0.001, -0.0},
      {"1.5", 1.5, 1.5},
      {"3", 3, 3},
      {"whole by its text passes untouched", 2.9999999999999996, 2.9999999999999996},
      {"exponent form below 0.005", 0.00001234, 0},
      {"zero", 0, 0},
      {"largest 32-bit whole part carries", 2147483647.996, 2147483648.0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(Hex(RoundDigits(2, row.x)), Hex(row.rounded));
  }
}

// The decimals of the text, cut and carried as whole numbers, against the
// text itself cut and carried as a string: values at every magnitude from
// 1e-20 to 2e9, and values a hair either side of the halves that decide.
TEST(RoundDigits, AgreesWithCuttingTheTextAtEveryMagnitude) {
  std::vector<double> values;
  uint64_t state = 4242;
  for (int i = 0; i < 5000; ++i) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    const double unit = static_cast<double>(state >> 11) / 9007199254740992.0;  // [0, 1)
    const double x = std::pow(10.0, -20 + 29.3 * unit) * (i % 3 == 0 ? -1 : 1);
    values.push_back(x);
    const double half = (std::floor(x * 1000) + 0.5) / 1000;
    for (double h : {half, std::nextafter(half, 0.0), std::nextafter(half, 10.0)}) values.push_back(h);
  }
  for (double x : values) {
    for (int count : {0, 1, 2, 3, 5}) {
      SCOPED_TRACE(testing::Message() << Hex(x) << " to " << count);
      ASSERT_EQ(Hex(RoundDigits(count, x)), Hex(LibraryRoundDigits(count, x)));
    }
  }
}

TEST(RoundDigits, CarryBeyondThirtyTwoBitsIsNotAnInteger) {
  const struct {
    double x;
    const char* message;
  } rows[] = {{2147483648.996, "'2147483648' is not a valid integer value"},
              {-2147483648.996, "'-2147483648' is not a valid integer value"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.message);
    EXPECT_EQ(FailureOf([&] { RoundDigits(2, row.x); }), std::string("NotANumber: ") + row.message);
  }
  EXPECT_EQ(RoundDigits(2, 2147483648.123), 2147483648.12);  // no carry, no check
}

TEST(WholeNumbers, CutTowardZeroAndStepBeyond) {
  const struct {
    double x, towardZero, beyond;
  } rows[] = {{2.7, 2, 3},   {-2.7, -2, -3}, {-0.4, 0, -1}, {2, 2, 3},       {0, 0, 1},
              {-0.0, 0, 1},  {2.3, 2, 3},    {-2.3, -2, -3}, {-2, -2, -3},   {-0.5, 0, -1}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.x);
    EXPECT_EQ(Hex(WholeTowardZero(row.x)), Hex(row.towardZero));
    EXPECT_EQ(Hex(WholeBeyond(row.x)), Hex(row.beyond));
  }
}

TEST(WholeNumbers, MagnitudesFromTwoToTheSixtyThreeAreInvalid) {
  for (double x : {9223372036854775808.0, -9223372036854775808.0, 1e300}) {
    SCOPED_TRACE(x);
    EXPECT_EQ(FailureOf([&] { WholeTowardZero(x); }), "InvalidOperation: Invalid floating point operation");
  }
  EXPECT_EQ(WholeTowardZero(9223372036854774784.0), 9223372036854774784.0);
}

TEST(WholePower, SquaresOverTheBitsOfTheExponent) {
  EXPECT_EQ(WholePower(0, 0), 1);
  EXPECT_EQ(WholePower(0, 3), 0);
  EXPECT_EQ(WholePower(-1, 1), -1);
  EXPECT_EQ(WholePower(-1, 2), 1);
  EXPECT_EQ(WholePower(2, 10), 1024);
  EXPECT_EQ(Hex(StoreDouble(WholePower(10, -3))), Hex(0.001));
  for (int level = 0; level <= 7; ++level) {
    SCOPED_TRACE(level);
    EXPECT_EQ(Hex(StoreDouble(WholePower(10, -level))), Hex(std::pow(10.0, -level)));
  }
  EXPECT_EQ(FailureOf([] { WholePower(0, -1); }), "DivisionByZero: Floating point division by zero");
}

// A power beyond the extended range overflows where the squaring makes it,
// also when its reciprocal was asked for; one too small for it is 0.
TEST(WholePower, OverflowsBeyondTheExtendedRange) {
  const struct {
    Extended x;
    int n;
    const char* outcome;
  } rows[] = {
      {10, 4932, "no failure"},
      {10, -4932, "no failure"},
      {10, 4933, "Overflow: Floating point overflow"},
      {10, 5000, "Overflow: Floating point overflow"},
      {10, -5000, "Overflow: Floating point overflow"},
      {-2, std::numeric_limits<int>::max(), "Overflow: Floating point overflow"},
      {2, std::numeric_limits<int>::min(), "Overflow: Floating point overflow"},
      {0.5, std::numeric_limits<int>::max(), "no failure"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::to_string(row.n));
    EXPECT_EQ(FailureOf([&] { WholePower(row.x, row.n); }), row.outcome);
  }
  EXPECT_EQ(FloatText(WholePower(10, 4932)), "1E4932");
  EXPECT_EQ(WholePower(0.5, std::numeric_limits<int>::max()), 0);
}

}  // namespace
