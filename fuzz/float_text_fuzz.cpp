// FloatText over doubles and extended values built from the input's bytes:
// the text uses only digits, "-", "." and "E", stays short, is the 15-digit
// text an independent formatter expects, and reads back to itself.

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/conversion_error.h"
#include "engine/number_text.h"
#include "fuzz/fuzz_check.h"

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

// The text FloatText must give, made from glibc's exactly rounded 18 digits
// rather than the engine's scaling: the 16th digit alone decides the
// rounding to 15, trailing zeros go, and the decimal exponent picks the
// form. The engine scales by a power of ten in extended precision, so its
// 18th digit may be off by a few units, more for large powers; where that
// could move the 16th digit across 5 the answer is left open.
bool ExpectedText(Extended x, std::string& text) {
  if (x == 0) {
    text = "0";
    return true;
  }
  char printed[64];
  std::snprintf(printed, sizeof printed, "%.17Le", std::fabs(x));
  std::string eighteenDigits(1, printed[0]);
  eighteenDigits.append(printed + 2, 17);
  const int decimalExponent = std::atoi(std::strchr(printed, 'e') + 1);
  const uint64_t eighteen = std::stoull(eighteenDigits);

  const long long power = std::llabs(17LL - decimalExponent);
  const long long slack = 3 + power / 4;  // units of the 18th digit
  const long long tail = static_cast<long long>(eighteen % 1000);
  if (std::llabs(tail - 500) <= slack) return false;

  uint64_t fifteen = eighteen / 1000 + (tail >= 500 ? 1 : 0);
  int n = decimalExponent + 1;  // value = 0.d × 10^n
  if (fifteen == 1000000000000000ULL) {
    fifteen /= 10;
    ++n;
  }
  std::string d = std::to_string(fifteen);
  d.erase(d.find_last_not_of('0') + 1);
  const int count = static_cast<int>(d.size());

  text = x < 0 ? "-" : "";
  if (n >= -3 && n <= 0) {
    text += "0.";
    text.append(-n, '0');
    text += d;
  } else if (n >= 1 && n <= 15) {
    text += count <= n ? d + std::string(n - count, '0') : d.substr(0, n) + "." + d.substr(n);
  } else {
    text += d.substr(0, 1) + (count > 1 ? "." + d.substr(1) : "") + "E" + std::to_string(n - 1);
  }
  return true;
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

  std::string expected;
  if (ExpectedText(x, expected)) FUZZ_CHECK(text == expected, Shown(x) + " -> " + text + ", expected " + expected);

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
