#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "engine/conversion.h"

// A double as C99 hex text, so bit-exact comparisons print readably.
inline std::string Hex(double x) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%a", x);
  return buffer;
}

inline std::string KindName(ConversionErrorKind kind) {
  switch (kind) {
    case ConversionErrorKind::NotANumber: return "NotANumber";
    case ConversionErrorKind::DivisionByZero: return "DivisionByZero";
    case ConversionErrorKind::InvalidOperation: return "InvalidOperation";
    default: return "Overflow";
  }
}

// How `action` ends: "Kind: message" for a ConversionError, "no failure"
// when it returns.
template <class Action>
std::string FailureOf(Action&& action) {
  try {
    action();
  } catch (const ConversionError& e) {
    return KindName(e.kind()) + ": " + e.what();
  }
  return "no failure";
}

// A sink that keeps every delivery in order, each tagged with where it went.
class RecordingSink : public ConversionResult {
 public:
  std::string returnRate, homeRate, drawRate, awayRate;
  std::vector<std::string> lines;
  std::vector<std::string> deliveries;

  void ShowReturnRate(std::string text) override { Keep("return", returnRate, text); }
  void ShowHomeRate(std::string text) override { Keep("home", homeRate, text); }
  void ShowDrawRate(std::string text) override { Keep("draw", drawRate, text); }
  void ShowAwayRate(std::string text) override { Keep("away", awayRate, text); }
  void AppendReportLine(std::string line) override {
    deliveries.push_back("line");
    lines.push_back(std::move(line));
  }

 private:
  void Keep(const char* where, std::string& slot, std::string& text) {
    deliveries.push_back(where);
    slot = std::move(text);
  }
};
