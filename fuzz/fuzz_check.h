#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

// A broken property stops the run at once with a message, so that libFuzzer
// saves the input as a crash and the corpus runner fails its test. abort()
// rather than an exception: the targets themselves check which exceptions
// may escape the code under test.
[[noreturn]] inline void FuzzFailure(const char* file, int line, const char* what, const std::string& detail) {
  std::fprintf(stderr, "%s:%d: property broken: %s\n  %s\n", file, line, what, detail.c_str());
  std::abort();
}

#define FUZZ_CHECK(condition, detail) \
  do {                                \
    if (!(condition)) FuzzFailure(__FILE__, __LINE__, #condition, (detail)); \
  } while (0)

// A text as a C string literal would show it, for messages about inputs that
// may hold any byte.
inline std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      out += escaped;
    }
  }
  return out + "\"";
}
