#include "frontend/common/printable.h"

#include <gtest/gtest.h>

namespace {

// Figures for people: fixed places in a column, an exponent past a billion,
// and never a minus before a figure that rounds to nothing.
TEST(FigureText, FixedPlacesAnExponentForTheAbsurdAndNoNegativeZero) {
  const struct {
    double value;
    int decimals;
    bool sign;
    const char* text;
  } rows[] = {
      {1.5, 2, false, "1.50"},
      {0.05, 4, true, "+0.0500"},
      {-0.0856, 4, true, "-0.0856"},
      {-0.00001, 4, false, "0.0000"},
      {-0.00001, 4, true, "+0.0000"},
      {-0.0, 3, false, "0.000"},
      {-0.0004, 3, false, "0.000"},
      {-0.0005001, 3, false, "-0.001"},
      {999999999, 2, false, "999999999.00"},
      {5.07e299, 2, false, "5.07e+299"},
      {7.535e307, 4, true, "+7.535e+307"},
      {-3e12, 4, false, "-3e+12"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(FigureText(row.value, row.decimals, row.sign), row.text);
  }
}

}  // namespace
