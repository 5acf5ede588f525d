// FloatText over doubles and extended values built from the input's bytes:
// the text uses only digits, "-", "." and "E", stays short, is the text made
// from glibc's exactly rounded digits, and reads back to itself.

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/conversion_error.h"
#include "engine/number_text.h"
#include "fuzz/fuzz_check.h"
#include "tests/engine/library_number_text.h"

namespace {

// The value the input stands for: a double from 8 bytes, or an extended
// value from a 64-bit significand and a binary exponent, so that every
// extended value, subnormals included, can be reached. False for NaN and
// infinity, which no run hands to FloatText (the fault ends it first).
bool ValueOf(const uint8_t* data, std::size_t size, bool& isDouble, Extended& x) {
  if (size < 9) return false;
  isDouble = (data[0] & 1) == 0;
  const bool negative = (data[0] & 2) != 0;
  if (isDouble) {
    double d;
    std::memcpy(&d, data + 1, sizeof d);
    x = d;
  } else {
    if (size < 11) return false;
    uint64_t significand;
    std::memcpy(&significand, data + 1, sizeof significand);
    const unsigned raw = data[9] | data[10] << 8;
    // Spread over the whole exponent range, from below the smallest
    // subnormal to beyond the largest value.
    const int exponent = static_cast<int>(raw % (16384 + 16446 + 64)) - 16446 - 64;
    x = std::ldexp(static_cast<Extended>(significand), exponent);
    if (negative) x = -x;
  }
  return std::isfinite(x);
}

std::string Shown(Extended x) {
  char printed[64];
  std::snprintf(printed, sizeof printed, "%.21Lg", x);
  return printed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  bool isDouble = false;
  Extended x = 0;
  if (!ValueOf(data, size, isDouble, x)) return 0;
  const std::string text = FloatText(x);

  FUZZ_CHECK(!text.empty() && text.find_first_not_of("0123456789-.E") == std::string::npos, Shown(x) + " -> " + text);
  // 15 digits, a sign, a point, "E-" and an exponent of three digits make 22;
  // only extended values below 1E-999 need a fourth exponent digit.
  const std::size_t longest = std::fabs(x) >= 1e-999L || x == 0 ? 22 : 23;
  FUZZ_CHECK(text.size() <= longest, Shown(x) + " -> " + text);

  // The 15 digits come from the exactly rounded 18, at every exponent.
  const std::string expected = LibraryFloatText(x);
  FUZZ_CHECK(text == expected, Shown(x) + " -> " + text + ", expected " + expected);

  // Every text FloatText writes is a number by StrictFloat's rules.
  Extended back = 0;
  try {
    back = StrictFloat(text);
  } catch (const ConversionError&) {
    FUZZ_CHECK(false, Shown(x) + " -> " + text + " is not read back");
  }
  const double stored = static_cast<double>(back);
  const double safe = SafeFloat(text);
  if (std::isinf(stored)) {
    FUZZ_CHECK(safe == 0, Shown(x) + " -> " + text);
    return 0;
  }
  // Read back as a double, the text is written the same way again; values
  // below the normal double range lose digits on the way, doubles aside.
  if (isDouble || std::fabs(x) >= DBL_MIN) {
    FUZZ_CHECK(FloatText(safe) == text, Shown(x) + " -> " + text + " -> " + FloatText(safe));
  }
  if (std::fabs(x) >= LDBL_MIN) {
    FUZZ_CHECK(FloatText(back) == text, Shown(x) + " -> " + text + " -> " + FloatText(back));
  }
  return 0;
}
