#include "frontend/common/odds_format.h"

#include <gtest/gtest.h>

#include "frontend/common/cells.h"

namespace {

using F = OddsFormat;

struct ReadRow {
  F format;
  const char* text;
  const char* decimal;
};

// The decimal each book's price stands for, worked by hand from d - 1,
// -1/(d - 1), 100(d - 1) and -100/(d - 1). The terminating cases must be the
// text a user would type, byte for byte.
TEST(OddsFormat, ReadsEachFormatAsTheDecimalTextItStandsFor) {
  const ReadRow rows[] = {
      {F::HongKong, "0.95", "1.95"},
      {F::HongKong, " 0.8 ", "1.8"},
      {F::HongKong, "1.5", "2.5"},
      {F::HongKong, "9.5E-1", "1.95"},
      {F::Malay, "-0.5", "3"},
      {F::Malay, "0.8", "1.8"},
      {F::Malay, "1", "2"},
      {F::Malay, "-1", "2"},
      {F::Malay, "-0.8", "2.25"},
      {F::Indonesian, "-1.25", "1.8"},
      {F::Indonesian, "1.5", "2.5"},
      {F::Indonesian, "-1", "2"},
      {F::Indonesian, "-4", "1.25"},
      {F::American, "-125", "1.8"},
      {F::American, "+150", "2.5"},
      {F::American, "100", "2"},
      {F::American, "-100", "2"},
      {F::American, "-128", "1.78125"},
      {F::Fractional, "4/5", "1.8"},
      {F::Fractional, "5/2", "3.5"},
      {F::Fractional, "1/1", "2"},
      {F::Fractional, "evens", "2"},
      {F::Fractional, " Evens", "2"},
      {F::Fractional, "8/10", "1.8"},
      {F::Fractional, "2.5/2", "2.25"},
      // A missing price stays missing, for its reader to judge.
      {F::HongKong, "", ""},
      {F::Fractional, "", ""},
      // A decimal price is handed on unread, whatever it is.
      {F::Decimal, " 1.9x", " 1.9x"},
      {F::Decimal, "1.95", "1.95"},
  };
  for (const ReadRow& row : rows) {
    SCOPED_TRACE(std::string(OddsFormatWord(row.format)) + " " + row.text);
    EXPECT_EQ(DecimalPriceText(row.text, row.format), row.decimal);
  }
}

// The nearest 80-bit value, checked independently: the text reads back to
// the quotient of two whole numbers, which the x87 unit rounds once, to
// nearest.
TEST(OddsFormat, NonTerminatingPricesReadAsTheNearestExtendedValue) {
  struct Row {
    F format;
    const char* text;
    long double num, den;
  };
  const Row rows[] = {
      {F::American, "-110", 21, 11},  {F::Fractional, "1/3", 4, 3},  {F::Fractional, "2/7", 9, 7},
      {F::Indonesian, "-3", 4, 3},    {F::Malay, "-0.3", 13, 3},     {F::American, "-300", 4, 3},
      {F::Fractional, "100/7", 107, 7},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    const std::string text = DecimalPriceText(row.text, row.format);
    EXPECT_EQ(std::stold(text), row.num / row.den) << text;
    // The shortest such text: one digit fewer no longer reads back.
    EXPECT_LE(text.size(), 22u);
  }
}

struct WriteRow {
  const char* decimal;
  F format;
  const char* exact;
  const char* shown;
};

// Written for machines, a price that does not terminate is the nearest
// 80-bit value, as when reading; for people, six significant digits.
TEST(OddsFormat, NonTerminatingPricesAreWrittenAsTheNearestExtendedValue) {
  struct Row {
    const char* decimal;
    F format;
    long double num, den;
    const char* shown;
  };
  const Row rows[] = {
      {"2.19", F::Malay, -100, 119, "-0.840336"},
      {"1.19", F::Indonesian, -100, 19, "-5.26316"},
      {"1.3", F::American, -1000, 3, "-333.333"},
      {"1.95", F::Malay, 19, 20, "0.95"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.decimal) + " " + std::string(OddsFormatWord(row.format)));
    EXPECT_EQ(std::stold(PriceTextIn(row.decimal, row.format)), row.num / row.den);
    EXPECT_EQ(ShownPriceIn(row.decimal, row.format), row.shown);
  }
}

TEST(OddsFormat, WritesADecimalPriceInEachFormat) {
  const WriteRow rows[] = {
      {"1.8", F::Decimal, "1.8", "1.8"},
      {"1.8", F::HongKong, "0.8", "0.8"},
      {"1.8", F::Malay, "0.8", "0.8"},
      {"1.8", F::Indonesian, "-1.25", "-1.25"},
      {"1.8", F::American, "-125", "-125"},
      {"1.8", F::Fractional, "4/5", "4/5"},
      {"3", F::Malay, "-0.5", "-0.5"},
      {"3", F::Indonesian, "2", "2"},
      {"2.5", F::American, "150", "+150"},
      {"2", F::American, "100", "+100"},
      {"2", F::Malay, "1", "1"},
      {"2", F::Fractional, "1/1", "1/1"},
      {"3.50", F::Fractional, "5/2", "5/2"},
      {"1.95", F::HongKong, "0.95", "0.95"},
      {"1.909090909", F::Malay, "0.909090909", "0.909091"},
      {"1.0000001", F::American, "-1000000000", "-1000000000"},
  };
  for (const WriteRow& row : rows) {
    SCOPED_TRACE(std::string(row.decimal) + " " + std::string(OddsFormatWord(row.format)));
    EXPECT_EQ(PriceTextIn(row.decimal, row.format), row.exact);
    EXPECT_EQ(ShownPriceIn(row.decimal, row.format), row.shown);
  }
}

// Every format read back from what it wrote gives the decimal it came from,
// for prices whose every form terminates (1/(d - 1) too).
TEST(OddsFormat, EveryFormatRoundTripsATerminatingPrice) {
  const char* prices[] = {"1.01", "1.04", "1.25", "1.5", "1.8", "2", "2.25", "3", "4.5", "11", "101"};
  const F formats[] = {F::Decimal, F::HongKong, F::Malay, F::Indonesian, F::American, F::Fractional};
  for (const char* price : prices) {
    for (F format : formats) {
      SCOPED_TRACE(std::string(price) + " " + std::string(OddsFormatWord(format)));
      EXPECT_EQ(DecimalPriceText(PriceTextIn(price, format), format), price);
    }
  }
}

TEST(OddsFormat, ProbabilityIsOneOverTheDecimalPrice) {
  EXPECT_EQ(ShownProbability("1.8"), "0.555556");
  EXPECT_EQ(ShownProbability("4"), "0.25");
  EXPECT_EQ(ShownProbability("1.0001"), "0.9999");
  EXPECT_EQ(ShownProbability("30000"), "0.0000333333");
}

struct ShownRow {
  const char* decimal;
  F format;
  const char* shown;
};

// Six significant digits for any size: trailing places of a large value are
// zeros, and past 10^21 or below 0.000001 the form is %g's exponent, so that
// no value is written with more digits than count, nor with thousands of
// zeros. A fraction stays exact while its numbers are of fixed-form size.
TEST(OddsFormat, ShownPricesHaveSixSignificantDigitsAtAnySize) {
  const ShownRow rows[] = {
      {"1.00000012345", F::American, "-810045000"},
      {"1.0000001", F::HongKong, "1e-07"},
      {"1.000001", F::HongKong, "0.000001"},
      {"1000000.5", F::Decimal, "1000000"},
      {"1999999.5", F::HongKong, "2000000"},
      {"1E21", F::Decimal, "1e+21"},
      {"9.999995E20", F::Decimal, "1e+21"},
      {"9.99999E20", F::Decimal, "999999000000000000000"},
      {"1E4000", F::HongKong, "1e+4000"},
      {"1E4000", F::Malay, "-1e-4000"},
      {"1.5E4000", F::HongKong, "1.5e+4000"},
      {"1E22", F::Fractional, "1e+22/1"},
      {"1E21", F::Fractional, "999999999999999999999/1"},
      {"1.0000000000000000000001", F::Fractional, "1/1e+22"},
  };
  for (const ShownRow& row : rows) {
    SCOPED_TRACE(std::string(row.decimal) + " " + std::string(OddsFormatWord(row.format)));
    EXPECT_EQ(ShownPriceIn(row.decimal, row.format), row.shown);
  }
  EXPECT_EQ(ShownProbability("1E8"), "1e-08");
  EXPECT_EQ(ShownProbability("1E4000"), "1e-4000");
}

TEST(OddsFormat, RefusalsNameTheFormatAndTheValue) {
  const ReadRow rows[] = {
      {F::HongKong, "x", "'x' is not a Hong Kong price such as 0.95"},
      {F::HongKong, " ", "' ' is not a Hong Kong price such as 0.95"},
      {F::HongKong, "0", "'0' is not a Hong Kong price above 0"},
      {F::HongKong, "-0.5", "'-0.5' is not a Hong Kong price above 0"},
      {F::Malay, "0", "'0' is not a Malay price from -1 to 1 (not 0)"},
      {F::Malay, "1.5", "'1.5' is not a Malay price from -1 to 1 (not 0)"},
      {F::Malay, "-1.01", "'-1.01' is not a Malay price from -1 to 1 (not 0)"},
      {F::Indonesian, "0.5", "'0.5' is not an Indonesian price of -1 or less or 1 or more"},
      {F::Indonesian, "-0.99", "'-0.99' is not an Indonesian price of -1 or less or 1 or more"},
      {F::American, "50", "'50' is not an American price of -100 or less or 100 or more"},
      {F::American, "-99.9", "'-99.9' is not an American price of -100 or less or 100 or more"},
      {F::American, "1,5", "'1,5' is not an American price such as -125 or +150"},
      {F::Fractional, "5/0", "'5/0' is not a fractional price: its denominator is 0"},
      {F::Fractional, "0/5", "'0/5' is not a fractional price above 0"},
      {F::Fractional, "-1/2", "'-1/2' is not a fractional price above 0"},
      {F::Fractional, "5:2", "'5:2' is not a fractional price such as 5/2, 4/5 or evens"},
      {F::Fractional, "1.8", "'1.8' is not a fractional price such as 5/2, 4/5 or evens"},
      {F::Fractional, "5/2/1", "'5/2/1' is not a fractional price such as 5/2, 4/5 or evens"},
      {F::Fractional, "even", "'even' is not a fractional price such as 5/2, 4/5 or evens"},
  };
  for (const ReadRow& row : rows) {
    SCOPED_TRACE(std::string(OddsFormatWord(row.format)) + " " + row.text);
    try {
      DecimalPriceText(row.text, row.format);
      ADD_FAILURE() << "no refusal";
    } catch (const CellRefusal& refusal) {
      EXPECT_STREQ(refusal.what(), row.decimal);
    }
  }
}

TEST(OddsFormat, WritingRefusesATextThatIsNoDecimalPrice) {
  for (const char* text : {"1", "0.5", "x", ""}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(PriceTextIn(text, F::HongKong), CellRefusal);
    EXPECT_THROW(ShownPriceIn(text, F::Malay), CellRefusal);
    EXPECT_THROW(ShownProbability(text), CellRefusal);
  }
}

// A hostile cell is refused or converted at once: no exponent or length
// makes the exact arithmetic slow.
TEST(OddsFormat, HostileNumbersAreRefusedOrConverted) {
  EXPECT_THROW(DecimalPriceText("1e-99999", F::HongKong), CellRefusal);  // reads as 0
  EXPECT_THROW(DecimalPriceText(std::string(200, '7'), F::HongKong), CellRefusal);
  EXPECT_EQ(DecimalPriceText("0.9500000000000000000000000000000000000000000000000000000000000000000000000000000000000"
                             "0000000000000000000000000000000000000000000000000000000000",
                             F::HongKong),
            "1.95");
  EXPECT_EQ(DecimalPriceText("1e3", F::HongKong), "1001");
  // Beyond the 80-bit range: a value that terminates keeps its exact text,
  // one that does not is refused (it has no nearest value to write).
  EXPECT_EQ(PriceTextIn("2E-4944", F::Malay, F::Indonesian), "-5" + std::string(4943, '0'));
  EXPECT_THROW(PriceTextIn("3E-4944", F::Malay, F::Indonesian), CellRefusal);
  EXPECT_THROW(DecimalPriceText("-3E-4944", F::Malay), CellRefusal);
  try {
    DecimalPriceText("-3E-4944", F::Malay);
  } catch (const CellRefusal& refusal) {
    EXPECT_STREQ(refusal.what(), "'-3E-4944' is not a Malay price of a size rara can write");
  }
}

TEST(OddsFormat, WordsNameTheFormatsInOrder) {
  EXPECT_EQ(OddsFormatOfWord("hongkong"), F::HongKong);
  EXPECT_EQ(OddsFormatWord(F::Fractional), "fractional");
  for (F format : {F::Decimal, F::HongKong, F::Malay, F::Indonesian, F::American, F::Fractional}) {
    EXPECT_EQ(OddsFormatOfWord(OddsFormatWord(format)), format);
  }
  EXPECT_THROW(OddsFormatOfWord("european"), std::invalid_argument);
}

// What an output prints: the format's text, the text as it was where there
// is no price to convert, and one mark for a number the format has no price
// for, never its decimal text, which would read as a price of the format
// (Malay "1" is decimal 2).
TEST(OddsFormat, AnOutputsPriceFallsBackToItsTextWhereThereIsNoPrice) {
  const struct {
    const char* text;
    OddsFormat format;
    const char* shown;
  } rows[] = {
      {"1.8", OddsFormat::American, "-125"},  {"1.8", OddsFormat::Decimal, "1.8"},
      {"1.80", OddsFormat::Decimal, "1.80"},  {"0.94", OddsFormat::Decimal, "0.94"},
      {"-", OddsFormat::Malay, "-"},          {"inf", OddsFormat::HongKong, "inf"},
      {"1", OddsFormat::Malay, "n/a"},        {"0.94", OddsFormat::HongKong, "n/a"},
      {"0.07", OddsFormat::Indonesian, "n/a"}, {"0", OddsFormat::American, "n/a"},
      {"-2", OddsFormat::Fractional, "n/a"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(ShownPriceText(row.text, row.format), row.shown);
  }
}

}  // namespace
