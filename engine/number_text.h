#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "engine/float_faults.h"

// Numbers travel between the engine's stages as text: every price, line and
// sum is written by FloatText and read back by SafeFloat, so each later stage
// computes with the value rounded to 15 significant digits. The decimal
// separator is always "." whatever the locale. Both directions are exact at
// every exponent: the common cases by exact arithmetic here, the rest by the
// C library's correctly rounded conversions.

// A number in the general form with 15 significant digits; never fails. The
// digits are the value's exactly rounded first 18, cut to 15 by the 16th.
//   0.92 -> "0.92"      -0.0 -> "0"      1e15 -> "1E15"
//   0.00001 -> "1E-5"   1/3 -> "0.333333333333333"
//   123456789012345678 -> "1.23456789012346E17"
std::string FloatText(Extended x);

// Text to number, for the user's inputs. Blanks (U+0020 only) may stand at
// both ends; one sign; digits with at most one "."; an optional exponent
// "E" or "e" with a sign. Throws ConversionError NotANumber, naming the text
// exactly as passed, for anything else or a value beyond the extended range.
// The value is the text's exact decimal value rounded once to extended
// (nearest, ties to even); below the extended range it is a subnormal or 0.
//   " 1.5 " -> 1.5   ".5" -> 0.5   "5." -> 5   "1E" -> 1   "1E+3" -> 1000
//   "" "1,5" "1 000" "1.5.2" "- 1" "0x10" "\t1" "1e5000" -> NotANumber
Extended StrictFloat(std::string_view text);

// StrictFloat rounded to a double, or 0 when the text is not a number or its
// value lies beyond the double range. Never fails.
//   "abc" -> 0   "0/0.5" -> 0   "1E400" -> 0   "1E-400" -> 0
double SafeFloat(std::string_view text);

// The longest text FloatText writes, "-1.23456789012345E-4951".
constexpr int LongestFloatText = 23;

// A text cell of the stages with the number SafeFloat reads from it. The
// ranking compares each sum a dozen times and the report reads the prices
// again; the value is read once, when the cell is made, and a cell cannot be
// made with a value its text does not give. A cell holds any FloatText in
// itself, so that making, copying and moving the cells allocates nothing.
class TextCell {
 public:
  TextCell() = default;
  // Any text, read once by SafeFloat. Implicit, so that a label or a hand-made
  // cell can be assigned as the text it is.
  TextCell(std::string_view text);
  TextCell(const std::string& text) : TextCell(std::string_view(text)) {}
  TextCell(const char* text) : TextCell(std::string_view(text)) {}

  // A cell moved from is left empty, as a cell made from "" is.
  TextCell(const TextCell&) = default;
  TextCell& operator=(const TextCell&) = default;
  TextCell(TextCell&& other) noexcept { *this = std::move(other); }
  TextCell& operator=(TextCell&& other) noexcept {
    m_short = other.m_short;
    m_size = std::exchange(other.m_size, 0);
    m_long = std::move(other.m_long);
    other.m_long.clear();
    m_value = std::exchange(other.m_value, 0);
    return *this;
  }

  // FloatText(x), its value found from the digits without parsing the text.
  static TextCell Of(Extended x);

  std::string_view text() const {
    return m_size == LongText ? std::string_view(m_long) : std::string_view(m_short.data(), m_size);
  }
  double value() const { return m_value; }

 private:
  static constexpr uint8_t LongText = 0xff;
  std::array<char, LongestFloatText> m_short{};
  uint8_t m_size = 0;   // of the text in m_short, or LongText
  std::string m_long;   // a text longer than m_short holds
  double m_value = 0;
};

// x rounded to `count` decimals, half away from zero, on the digits of
// FloatText(x) rather than on x's exact value. A value whose text has no
// fraction comes back unchanged. Throws NotANumber ("... is not a valid
// integer value") only when a carry reaches a whole part beyond 32 bits.
//   (2, 1.005) -> 1.01   (2, 0.995) -> 1   (2, -0.001) -> -0
//   (2, 2.9999999999999996) -> 2.9999999999999996
double RoundDigits(int count, double x);

// x with its fraction cut off toward zero, never -0.
//   2.7 -> 2   -2.7 -> -2   -0.4 -> 0
// Throws InvalidOperation for magnitudes of 2^63 and more.
double WholeTowardZero(double x);

// The next whole number beyond WholeTowardZero(x), away from zero.
//   2 -> 3   2.3 -> 3   0 -> 1   -0 -> 1   -2.3 -> -3
double WholeBeyond(double x);

// x to the whole power n by repeated squaring in extended precision. Throws
// Overflow when a product leaves the extended range, for n < 0 as well.
//   (0, 0) -> 1   (0, 3) -> 0   (10, -3) -> 0.001   (0, -1) -> DivisionByZero
//   (10, 4933) -> Overflow   (10, -5000) -> Overflow   (0.5, 20000) -> 0
Extended WholePower(Extended x, int n);
