/*
 * Checks how the text of a cell becomes a price, a line, a goal count or a whole quote, and the
 * exact words of the refusal when it does not. The single-cell tests mostly hand a table to one
 * shared loop, which compares either the value's bits or the CellRefusal's text. A quote needs
 * three cells and may be absent, so its tests loop over their own rows and look inside the
 * optional. The tests share no state and can run in any order.
 */
#include "frontend/common/cells.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>

namespace {

// A value read, or the refusal's words.
struct Row {
  const char* text;
  double value;          // when `refusal` is empty
  const char* refusal;
};

// The reader is a plain function pointer, so a reader that needs more than the text comes as a
// lambda without captures. Failures recorded here do not stop the loop, so one bad row does not
// hide the next.
void ExpectRows(const Row* begin, const Row* end, double (*read)(std::string_view)) {
  for (const Row* row = begin; row != end; ++row) {
    SCOPED_TRACE(row->text);
    // Bits are compared because == calls 0 and -0 equal: a reader that gave -0 for a row expecting
    // 0 fails here.
    if (*row->refusal == '\0') {
      // The value itself, to the bit.
      EXPECT_EQ(std::bit_cast<std::uint64_t>(read(row->text)), std::bit_cast<std::uint64_t>(row->value));
    } else {
      try {
        read(row->text);
        // Reached only when the read returned. An exception of another type is not caught here and
        // ends the whole test.
        ADD_FAILURE() << "read, not refused";
      } catch (const CellRefusal& refusal) {
        EXPECT_STREQ(refusal.what(), row->refusal);
      }
    }
  }
}

// The bound is strict, so 1 itself is refused. 1E400 is too large for a double, yet it is refused
// as a price and not as a malformed number, unlike nan.
TEST(Cells, APriceIsANumberAboveOne) {
  const Row rows[] = {
      {"1.9", 1.9, ""},
      {" +1.95", 1.95, ""},
      {"1.9 ", 1.9, ""},
      {"2E0", 2, ""},
      {"1,9", 0, "'1,9' is not a valid floating point value"},
      {"", 0, "'' is not a valid floating point value"},
      {"nan", 0, "'nan' is not a valid floating point value"},
      {"1", 0, "'1' is not a price above 1"},
      {"-3", 0, "'-3' is not a price above 1"},
      {"1E400", 0, "'1E400' is not a price above 1"},
  };
  ExpectRows(std::begin(rows), std::end(rows), PriceOfText);
}

// A split line is the midpoint of its halves: 2/2.5 reads as (2 + 2.5) / 2 = 2.25. Both ends are
// excluded, which leaves 0.25 and 29.75 as the outermost quarter lines.
TEST(Cells, ATotalIsAQuarterLineOfTheGrid) {
  const Row rows[] = {
      {"2.5", 2.5, ""},
      {"2.25", 2.25, ""},
      {"2/2.5", 2.25, ""},
      {" 3 ", 3, ""},
      {"0.25", 0.25, ""},
      {"29.75", 29.75, ""},
      {"2.3", 0, "'2.3' is not a whole, half or quarter line such as 2.5, -0.75 or -0.5/1"},
      {"nan", 0, "'nan' is not a whole, half or quarter line such as 2.5, -0.75 or -0.5/1"},
      {"0", 0, "'0' is not a goal line above 0 and below 30"},
      {"-1", 0, "'-1' is not a goal line above 0 and below 30"},
      {"99", 0, "'99' is not a goal line above 0 and below 30"},
  };
  ExpectRows(std::begin(rows), std::end(rows), [](std::string_view text) { return LineOfText(text, Market::Total); });
}

// The fit takes a quote's total up to 15 goals; past that the grid, which
// stops at 15 goals a side, would lose the scores the expectations need.
TEST(Cells, AQuotesTotalIsAtMostFifteen) {
  // 15/15.5 is 15.25, the first quarter line over the cap. 30 and 2.3 keep the words of the
  // general line rule, so the cap speaks only for lines that rule accepts.
  const Row rows[] = {
      {"15", 15, ""},
      {"14.75", 14.75, ""},
      {"15/15.5", 0, "'15/15.5' is above 15, the highest goal line the model fits a quote to"},
      {"16", 0, "'16' is above 15, the highest goal line the model fits a quote to"},
      {"29.75", 0, "'29.75' is above 15, the highest goal line the model fits a quote to"},
      {"30", 0, "'30' is not a goal line above 0 and below 30"},
      {"2.3", 0, "'2.3' is not a whole, half or quarter line such as 2.5, -0.75 or -0.5/1"},
  };
  ExpectRows(std::begin(rows), std::end(rows),
             [](std::string_view text) { return QuoteLineOfText(text, Market::Total); });
  // The cap is for totals; a handicap keeps its own range, whose lower end still reads.
  EXPECT_EQ(QuoteLineOfText("-15", Market::Handicap), -15);
}

TEST(Cells, AHandicapIsTheHomeTeamsQuarterLine) {
  const Row rows[] = {
      {"-0.5/1", -0.75, ""},
      {"-0/0.5", -0.25, ""},
      {"0", 0, ""},
      {"1.5", 1.5, ""},
      {"-1.2", 0, "'-1.2' is not a whole, half or quarter line such as 2.5, -0.75 or -0.5/1"},
      {"-16", 0, "'-16' is not a handicap from -15 to 15"},
  };
  ExpectRows(std::begin(rows), std::end(rows),
             [](std::string_view text) { return LineOfText(text, Market::Handicap); });
  // "-0" is 0 itself, which every output then writes without a sign.
  EXPECT_FALSE(std::signbit(LineOfText("-0", Market::Handicap)));
}

TEST(Cells, GoalsAreAWholeNumberInAnyForm) {
  const Row rows[] = {
      {"2", 2, ""},
      {" 1", 1, ""},
      {"1.0", 1, ""},
      {"1E1", 10, ""},
      {"0", 0, ""},
      {"1.5", 0, "'1.5' is not a number of goals"},
      {"-1", 0, "'-1' is not a number of goals"},
      {"x", 0, "'x' is not a number of goals"},
      {"1E9", 0, "'1E9' is not a number of goals"},
  };
  // The cast lets a goal count use the same table; whole numbers of this size are exact as
  // doubles, so the bit comparison still holds.
  ExpectRows(std::begin(rows), std::end(rows), [](std::string_view text) { return double(GoalsOfText(text)); });
}

// Three empty cells mean no quote, which is not an error; a partly filled quote is refused under
// the name of its empty cell. Otherwise the cell's own refusal follows its column name.
TEST(Cells, AQuoteIsAllThereOrNotThere) {
  const std::string names[3] = {"column 'l'", "column 'o'", "column 'u'"};
  const struct {
    std::string_view texts[3];
    const char* refusal;  // empty: read
  } rows[] = {
      {{"2.5", "1.9", "1.95"}, ""},
      {{"", "", ""}, ""},
      {{"2.5", "", "1.95"}, "column 'o' is empty where the rest of its quote is not"},
      {{"", "1.9", "1.95"}, "column 'l' is empty where the rest of its quote is not"},
      {{"2.5", "1.9", "x"}, "column 'u': 'x' is not a valid floating point value"},
      {{"-1", "1.9", "1.95"}, "column 'l': '-1' is not a goal line above 0 and below 30"},
      {{"16", "1.9", "1.95"}, "column 'l': '16' is above 15, the highest goal line the model fits a quote to"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.refusal);
    if (*row.refusal != '\0') {
      try {
        QuoteOfTexts(row.texts, names, Market::Total);
        ADD_FAILURE() << "read, not refused";
      } catch (const CellRefusal& refusal) {
        EXPECT_STREQ(refusal.what(), row.refusal);
      }
      continue;
    }
    const auto quote = QuoteOfTexts(row.texts, names, Market::Total);
    // The first text can stand for all three, because the rows that get here are either wholly
    // filled or wholly empty.
    EXPECT_EQ(quote.has_value(), !row.texts[0].empty());
    if (quote) {
      EXPECT_EQ(quote->line, 2.5);
      EXPECT_EQ(quote->home, 1.9);
      EXPECT_EQ(quote->away, 1.95);
    }
  }
}

// A quote's prices in a book's format are the doubles of their decimal
// prices; its line stays a line, and a refusal names the cell and the format.
TEST(Cells, AQuotesPricesAreReadInTheirFormat) {
  // Each readable row is the same quote in another notation: Hong Kong 0.9 and fractional 9/10 add
  // 1 to give 1.9, while Indonesian -1.111... gives 1 + 1/1.111... = 1.9. The Malay row with 1.95
  // shows that a good decimal price is not accepted in a format whose range excludes it.
  const std::string names[3] = {"column 'line'", "column 'over'", "column 'under'"};
  const struct {
    OddsFormat format;
    std::string_view texts[3];
    const char* refusal;  // empty for a quote of 2.5, 1.9 and 1.95
  } rows[] = {
      {OddsFormat::HongKong, {"2.5", "0.9", " 0.95"}, ""},
      {OddsFormat::Malay, {"2.5", "0.9", "0.95"}, ""},
      {OddsFormat::Indonesian, {"2.5", "-1.1111111111111111111", "-1.0526315789473684211"}, ""},
      {OddsFormat::Fractional, {"2.5", "9/10", "19/20"}, ""},
      {OddsFormat::Decimal, {"2.5", "1.9", "1.95"}, ""},
      {OddsFormat::Malay, {"2.5", "0.9", "1.95"}, "column 'under': '1.95' is not a Malay price from -1 to 1 (not 0)"},
      {OddsFormat::American, {"2.5", "-99", "-105"},
       "column 'over': '-99' is not an American price of -100 or less or 100 or more"},
      {OddsFormat::HongKong, {"2.3", "0.9", "0.95"},
       "column 'line': '2.3' is not a whole, half or quarter line such as 2.5, -0.75 or -0.5/1"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(OddsFormatWord(row.format)) + " " + std::string(row.texts[1]));
    if (*row.refusal != '\0') {
      try {
        QuoteOfTexts(row.texts, names, Market::Total, row.format);
        ADD_FAILURE() << "read, not refused";
      } catch (const CellRefusal& refusal) {
        EXPECT_STREQ(refusal.what(), row.refusal);
      }
      continue;
    }
    const auto quote = QuoteOfTexts(row.texts, names, Market::Total, row.format);
    // ASSERT leaves the test here, since the lines below would dereference an empty optional.
    ASSERT_TRUE(quote.has_value());
    EXPECT_EQ(quote->line, 2.5);
    EXPECT_EQ(quote->home, 1.9);
    EXPECT_EQ(quote->away, 1.95);
  }
}

// By hand: Malay -0.5 is 1 + 1/0.5 = 3, and American -125 is 1 + 100/125 = 1.8. Hong Kong 0 would
// be decimal 1, so it is refused just as decimal 1 is.
TEST(Cells, APriceInAFormatIsItsDecimalPrice) {
  EXPECT_EQ(PriceOfText("-0.5", OddsFormat::Malay), 3.0);
  EXPECT_EQ(PriceOfText("-125", OddsFormat::American), 1.8);
  EXPECT_EQ(PriceOfText("evens", OddsFormat::Fractional), 2.0);
  EXPECT_THROW(PriceOfText("1", OddsFormat::Decimal), CellRefusal);
  EXPECT_THROW(PriceOfText("0", OddsFormat::HongKong), CellRefusal);
}

}  // namespace
