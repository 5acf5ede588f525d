#pragma once

#include <string>

// The keys of the drop-down calculator pad, whatever the keyboard or button
// that produced them.
enum class PadKey {
  Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
  Point, ChangeSign,
  Add, Subtract, Multiply, Divide,
  SquareRoot, Percent, Reciprocal, Equals,
  Back, Clear,
};

// The arithmetic behind the calculator pad, kept apart from its buttons so
// the widget only maps keys and shows the display. It works in double
// precision like a pocket calculator: a number being typed, an accumulator
// and one pending operation, evaluated left to right without precedence.
//
// Display examples (keys typed from a fresh pad):
//   1 / 3 =      -> "0.333333333333333"
//   2 + 3 * 4 =  -> "20"
//   1 / 0 =      -> "Error"    (also √ of a negative number, 1/x of 0)
//   200 + 10 %   -> "220"      (per cent of the accumulator for + and -)
class PadCalculator {
 public:
  // Starts showing `start`; the first digit typed replaces it.
  explicit PadCalculator(double start = 0);

  void press(PadKey key);

  // What the pad shows: the number being typed, a result, or "Error".
  const std::string& display() const { return m_display; }
  bool hasError() const { return m_error; }
  // The number shown, 0 while the pad shows "Error".
  double value() const;

 private:
  void typeDigit(char digit);
  void typePoint();
  void changeSign();
  void backspace();
  void operate(PadKey op);
  void equals();
  void percent();
  void unary(PadKey key);
  // Shows a result; a division by zero or a value beyond the double range
  // shows "Error" instead.
  void showResult(double result);
  double apply(double left, PadKey op, double right);

  std::string m_display;
  double m_accumulator = 0;
  PadKey m_pending = PadKey::Equals;  // Equals stands for "no operation"
  bool m_fresh = true;  // the next digit starts a new number
  bool m_error = false;
};
