#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "engine/conversion.h"
#include "engine/margin_removal.h"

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
    return KindName(e.kind()) + ": " + e.message();
  }
  return "no failure";
}

// A report row line as the report writes it: "  n", 11 blanks, home, 14
// blanks, label, 16 blanks, away.
inline std::string Line(int n, const char* home, const char* label, const char* away) {
  return "  " + std::to_string(n) + std::string(11, ' ') + home + std::string(14, ' ') + label +
         std::string(16, ' ') + away;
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

// The implied probabilities of three odds, as the margin removal gives them.
inline ImpliedProbs ProbsOf(double home, double draw, double away) {
  RecordingSink sink;
  return MarginRemoval(home, draw, away, sink).probs;
}
