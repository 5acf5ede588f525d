#pragma once

// What glibc makes of the numbers the engine reads and writes, to hold the
// engine's number text to bit for bit. glibc's strtold rounds any decimal
// text exactly once to the extended format, and its printf writes the exactly
// rounded digits of any value; the tests and the fuzz targets run in the C
// locale, where both use ".".

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

// An extended value as C99 hex text ("0xe.aceff0f8b4dcbffp-844"), so that
// bit-exact comparisons print readably.
inline std::string ExtendedHex(long double x) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%La", x);
  return buffer;
}

// The decimal value significand × 10^scale, rounded once to extended by
// strtold; infinite beyond the extended range.
//   ("125105855782730", -267) -> 0xe.aceff0f8b4dcbffp-844
inline long double LibraryDecimal(bool negative, const std::string& significand, long long scale) {
  const std::string plain = (negative ? "-" : "") + (significand.empty() ? "0" : significand) + "e" +
                            std::to_string(scale);
  return std::strtold(plain.c_str(), nullptr);
}

// The text of x as FloatText writes it, made from printf's 18 exactly
// rounded digits: the 16th digit alone decides the rounding to 15, trailing
// zeros go, and the decimal exponent N of 0.d × 10^N picks the plain form
// (-3 <= N <= 15) or the exponent form.
//   0x1.3a0a78906d96p-496 -> "5.99609357278E-150"
inline std::string LibraryFloatText(long double x) {
  if (x == 0) return "0";
  char printed[64];
  std::snprintf(printed, sizeof printed, "%.17Le", std::fabs(x));
  const uint64_t eighteen = std::stoull(std::string(1, printed[0]) + std::string(printed + 2, 17));
  int n = std::atoi(printed + 20) + 1;

  uint64_t fifteen = eighteen / 1000 + (eighteen / 100 % 10 >= 5 ? 1 : 0);
  if (fifteen == 1000000000000000ULL) {
    fifteen /= 10;
    ++n;
  }
  std::string d = std::to_string(fifteen);
  d.erase(d.find_last_not_of('0') + 1);
  const int count = static_cast<int>(d.size());

  std::string text = x < 0 ? "-" : "";
  if (n >= -3 && n <= 0) {
    text += "0." + std::string(-n, '0') + d;
  } else if (n >= 1 && n <= 15) {
    text += count <= n ? d + std::string(n - count, '0') : d.substr(0, n) + "." + d.substr(n);
  } else {
    text += d.substr(0, 1) + (count > 1 ? "." + d.substr(1) : "") + "E" + std::to_string(n - 1);
  }
  return text;
}

// RoundDigits by its definition, on strings: the plain text of FloatText's
// digits, cut after `count` decimals, carried half away from zero, read back
// by strtold and stored. For |x| below 2^31 and counts up to 8.
//   (2, 1.005) -> 1.01   (2, -0.001) -> -0
inline double LibraryRoundDigits(int count, double x) {
  if (x == 0) return 0;
  const std::string text = LibraryFloatText(x);
  const bool negative = text[0] == '-';
  // The digits and N of 0.d × 10^N, read back from the text.
  char printed[64];
  std::snprintf(printed, sizeof printed, "%.14Le", std::stold(negative ? text.substr(1) : text));
  std::string d = std::string(1, printed[0]) + std::string(printed + 2, 14);
  d.erase(d.find_last_not_of('0') + 1);
  const int n = std::atoi(printed + 17) + 1;
  const int size = static_cast<int>(d.size());
  std::string plain = n <= 0 ? "0." + std::string(-n, '0') + d
                      : n >= size ? d + std::string(n - size, '0')
                                  : d.substr(0, n) + "." + d.substr(n);
  const size_t point = plain.find('.');
  if (point == std::string::npos) return x;
  std::string fraction = plain.substr(point + 1);
  if (fraction.size() <= static_cast<size_t>(count)) {
    return static_cast<double>(std::strtold(text.c_str(), nullptr));
  }
  const bool up = fraction[count] >= '5';
  fraction.resize(count);
  long long kept = std::stoll(plain.substr(0, point) + fraction) + (up ? 1 : 0);
  std::string digits = std::to_string(kept);
  if (digits.size() <= static_cast<size_t>(count)) digits.insert(0, count + 1 - digits.size(), '0');
  digits.insert(digits.size() - count, ".");
  return static_cast<double>(std::strtold(((negative ? "-" : "") + digits).c_str(), nullptr));
}
