#include "ui/padcalculator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/number_text.h"

namespace {

// More digits than a double carries are of no use on the display.
constexpr int MaxTypedDigits = 15;

const char* const ErrorText = "Error";

// Sets the display to 0. Written as one character rather than = "0", which
// GCC 12 at -O3 takes for an overlapping copy and warns about (-Wrestrict).
void setZero(std::string& display) { display.assign(1, '0'); }

bool isOperation(PadKey key) {
  return key == PadKey::Add || key == PadKey::Subtract || key == PadKey::Multiply ||
         key == PadKey::Divide;
}

int digitCount(const std::string& text) {
  return static_cast<int>(std::count_if(text.begin(), text.end(),
                                        [](char c) { return c >= '0' && c <= '9'; }));
}

}  // namespace

PadCalculator::PadCalculator(double start) { showResult(start); }

double PadCalculator::value() const { return m_error ? 0 : SafeFloat(m_display); }

void PadCalculator::press(PadKey key) {
  if (key == PadKey::Clear) {
    *this = PadCalculator();
    return;
  }
  // After an error only Clear starts over.
  if (m_error) return;
  if (key >= PadKey::Digit0 && key <= PadKey::Digit9) {
    typeDigit(static_cast<char>('0' + (static_cast<int>(key) - static_cast<int>(PadKey::Digit0))));
  } else if (key == PadKey::Point) {
    typePoint();
  } else if (key == PadKey::ChangeSign) {
    changeSign();
  } else if (key == PadKey::Back) {
    backspace();
  } else if (isOperation(key)) {
    operate(key);
  } else if (key == PadKey::Equals) {
    equals();
  } else if (key == PadKey::Percent) {
    percent();
  } else {
    unary(key);
  }
}

void PadCalculator::typeDigit(char digit) {
  if (m_fresh) {
    setZero(m_display);
    m_fresh = false;
  }
  if (m_display == "0" || m_display == "-0") {
    m_display.back() = digit;
  } else if (digitCount(m_display) < MaxTypedDigits) {
    m_display += digit;
  }
}

void PadCalculator::typePoint() {
  if (m_fresh) {
    setZero(m_display);
    m_fresh = false;
  }
  if (m_display.find('.') == std::string::npos) m_display += '.';
}

void PadCalculator::changeSign() {
  if (m_display.front() == '-') {
    m_display.erase(0, 1);
  } else if (value() != 0) {
    m_display.insert(0, 1, '-');
  }
}

void PadCalculator::backspace() {
  if (m_fresh) return;  // a result is not typed text
  m_display.pop_back();
  if (m_display.empty() || m_display == "-") setZero(m_display);
}

// A second operation right after the first only replaces it; otherwise the
// pending one is worked out first, left to right.
void PadCalculator::operate(PadKey op) {
  if (m_pending == PadKey::Equals) {
    m_accumulator = value();
  } else if (!m_fresh) {
    showResult(apply(m_accumulator, m_pending, value()));
    if (m_error) return;
    m_accumulator = value();
  }
  m_pending = op;
  m_fresh = true;
}

void PadCalculator::equals() {
  const double result =
      m_pending == PadKey::Equals ? value() : apply(m_accumulator, m_pending, value());
  m_pending = PadKey::Equals;
  showResult(result);
}

// x % after + or - is x per cent of the accumulator (200 + 10 % gives 220);
// after * or / and on its own it is x hundredths.
void PadCalculator::percent() {
  const double x = value();
  const bool ofAccumulator = m_pending == PadKey::Add || m_pending == PadKey::Subtract;
  m_display = FloatText(ofAccumulator ? m_accumulator * x / 100 : x / 100);
  m_fresh = false;
  equals();
}

void PadCalculator::unary(PadKey key) {
  const double x = value();
  if (key == PadKey::SquareRoot) {
    showResult(x < 0 ? std::numeric_limits<double>::quiet_NaN() : std::sqrt(x));
  } else {
    showResult(x == 0 ? std::numeric_limits<double>::infinity() : 1 / x);
  }
}

double PadCalculator::apply(double left, PadKey op, double right) {
  switch (op) {
    case PadKey::Add: return left + right;
    case PadKey::Subtract: return left - right;
    case PadKey::Multiply: return left * right;
    case PadKey::Divide:
      return right == 0 ? std::numeric_limits<double>::quiet_NaN() : left / right;
    default: return right;
  }
}

void PadCalculator::showResult(double result) {
  m_fresh = true;
  if (!std::isfinite(result)) {
    m_error = true;
    m_display = ErrorText;
    return;
  }
  m_display = FloatText(result);
}
