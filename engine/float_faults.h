#pragma once

#include <cmath>

#include "engine/conversion_error.h"

// The engine computes in the 80-bit extended format (long double on x86-64)
// and rounds to a double only where a value is stored. A division by zero, an
// invalid operation and an overflow end the run at the operation that causes
// it; underflow and inexact results never do. The faults are found by looking
// at operands and results, not with hardware traps, so the same code runs
// inside the window, the command line and the tests.

using Extended = long double;
static_assert(sizeof(Extended) >= 10 && __LDBL_MANT_DIG__ == 64,
              "the engine needs the 80-bit extended format");

// a ÷ b, failing like the hardware would: 0/0 is invalid, x/0 divides by zero.
inline Extended Quotient(Extended a, Extended b) {
  if (b == 0) {
    throw a == 0 ? ConversionError::InvalidOperation() : ConversionError::DivisionByZero();
  }
  const Extended q = a / b;
  if (std::isinf(q)) throw ConversionError::Overflow();
  return q;
}

// An extended result that left the extended range.
inline Extended CheckedExtended(Extended x) {
  if (std::isinf(x)) throw ConversionError::Overflow();
  if (std::isnan(x)) throw ConversionError::InvalidOperation();
  return x;
}

// Rounds an extended value to the double it is stored as; too large a value
// overflows, too small a one becomes a subnormal or 0 without complaint.
inline double StoreDouble(Extended x) {
  if (std::isnan(x)) throw ConversionError::InvalidOperation();
  const double d = static_cast<double>(x);
  if (std::isinf(d)) throw ConversionError::Overflow();
  return d;
}
