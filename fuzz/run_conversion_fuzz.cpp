// RunConversion over arbitrary request texts and precisions 0 to 7. A run
// either delivers the four rate texts and then the ten report lines, or ends
// with a ConversionError of one of its four kinds after a prefix of exactly
// those deliveries; nothing else may escape, and the same request always
// gives the same result.
//
// Input: the first byte modulo 8 is the precision ("3" is 3); then, one per
// line, the home, draw and away odds texts and the total water text.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/conversion.h"
#include "engine/conversion_error.h"
#include "engine/number_text.h"
#include "fuzz/fuzz_check.h"

namespace {

// The fit's cost grows tenfold per precision level; texts longer than this
// add nothing new.
constexpr std::size_t MaxInput = 256;

// Keeps what a run delivers and stops at the first delivery out of order.
class RecordingSink : public ConversionResult {
 public:
  std::vector<std::string> rates, lines;

  void ShowReturnRate(std::string text) override { rate(0, std::move(text)); }
  void ShowHomeRate(std::string text) override { rate(1, std::move(text)); }
  void ShowDrawRate(std::string text) override { rate(2, std::move(text)); }
  void ShowAwayRate(std::string text) override { rate(3, std::move(text)); }
  void AppendReportLine(std::string line) override {
    FUZZ_CHECK(rates.size() == 4, "a report line before the four rate texts");
    FUZZ_CHECK(lines.size() < 10, "an eleventh report line");
    lines.push_back(std::move(line));
  }

 private:
  void rate(std::size_t which, std::string text) {
    FUZZ_CHECK(lines.empty(), "a rate text after a report line");
    FUZZ_CHECK(rates.size() == which, "rate text " + std::to_string(which) + " out of order");
    rates.push_back(std::move(text));
  }
};

struct Outcome {
  std::vector<std::string> rates, lines;
  std::optional<ConversionErrorKind> kind;
  std::string message;

  bool operator==(const Outcome&) const = default;
};

Outcome Run(const ConversionRequest& request) {
  RecordingSink sink;
  Outcome outcome;
  try {
    RunConversion(request, sink);
  } catch (const ConversionError& error) {
    outcome.kind = error.kind();
    outcome.message = error.what();
  } catch (const std::exception& error) {
    FUZZ_CHECK(false, std::string("an exception other than ConversionError: ") + error.what());
  }
  outcome.rates = std::move(sink.rates);
  outcome.lines = std::move(sink.lines);
  return outcome;
}

ConversionRequest RequestOf(std::string_view input) {
  ConversionRequest request;
  request.precision = input.empty() ? 0 : static_cast<unsigned char>(input[0]) % 8;
  std::vector<std::string> texts;
  std::size_t start = input.find('\n');
  while (start != std::string_view::npos && texts.size() < 4) {
    const std::size_t end = input.find('\n', start + 1);
    texts.emplace_back(input.substr(start + 1, end == std::string_view::npos ? end : end - start - 1));
    start = end;
  }
  texts.resize(4);
  request.homeOddsText = texts[0];
  request.drawOddsText = texts[1];
  request.awayOddsText = texts[2];
  request.totalWaterText = texts[3];
  return request;
}

// As what() shows it: a C string, cut at a NUL byte in the text.
std::string NotANumberMessage(const std::string& text) {
  const std::string message = "'" + text + "' is not a valid floating point value";
  return message.c_str();
}

// The odds are parsed and stored first, in the order home, draw, away, before
// anything is delivered: the first that is not a number, or that overflows a
// double, decides how the run ends.
std::optional<Outcome> OddsFailure(const ConversionRequest& request) {
  for (const std::string* text : {&request.homeOddsText, &request.drawOddsText, &request.awayOddsText}) {
    Outcome failure;
    try {
      if (std::isfinite(static_cast<double>(StrictFloat(*text)))) continue;
      failure.kind = ConversionErrorKind::Overflow;
      failure.message = "Floating point overflow";
    } catch (const ConversionError&) {
      failure.kind = ConversionErrorKind::NotANumber;
      failure.message = NotANumberMessage(*text);
    }
    return failure;
  }
  return std::nullopt;
}

bool IsNumber(const std::string& text) {
  try {
    StrictFloat(text);
    return true;
  } catch (const ConversionError&) {
    return false;
  }
}

// "-2147483648" and "2147483648" are, "2147483647" and "12.5" are not.
bool BeyondInt32(std::string_view whole) {
  if (whole.starts_with('-')) whole.remove_prefix(1);
  if (whole.empty() || whole.find_first_not_of("0123456789") != std::string_view::npos) return false;
  whole.remove_prefix(std::min(whole.find_first_not_of('0'), whole.size()));
  return whole.size() > 10 || (whole.size() == 10 && whole > "2147483647");
}

void CheckFailure(const ConversionRequest& request, const Outcome& outcome) {
  switch (*outcome.kind) {
    case ConversionErrorKind::NotANumber:
      // Rounding to two decimals (of a rate, the expectations or a scaled
      // price) fails with the integer message when its carry reaches a whole
      // part beyond 32 bits. Otherwise the odds have been read, and the only
      // text left is the total water, first read once the two header lines
      // of the handicap block are out.
      // The water text itself may hold anything, the other message included.
      if (outcome.message == NotANumberMessage(request.totalWaterText) && !IsNumber(request.totalWaterText)) {
        FUZZ_CHECK(outcome.lines.size() == 2, outcome.message);
      } else {
        FUZZ_CHECK(outcome.message.ends_with("' is not a valid integer value"), outcome.message);
        FUZZ_CHECK(BeyondInt32(outcome.message.substr(1, outcome.message.find('\'', 1) - 1)), outcome.message);
      }
      break;
    case ConversionErrorKind::DivisionByZero:
      FUZZ_CHECK(outcome.message == "Floating point division by zero", outcome.message);
      break;
    case ConversionErrorKind::InvalidOperation:
      FUZZ_CHECK(outcome.message == "Invalid floating point operation", outcome.message);
      break;
    case ConversionErrorKind::Overflow:
      FUZZ_CHECK(outcome.message == "Floating point overflow", outcome.message);
      break;
    default:
      FUZZ_CHECK(false, "an error of no known kind");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size > MaxInput) return 0;
  const ConversionRequest request = RequestOf(std::string_view(reinterpret_cast<const char*>(data), size));
  const std::string shown = Quoted(request.homeOddsText) + " " + Quoted(request.drawOddsText) + " " +
                            Quoted(request.awayOddsText) + " p" + std::to_string(request.precision) + " " +
                            Quoted(request.totalWaterText);

  const Outcome outcome = Run(request);
  if (const auto failure = OddsFailure(request)) {
    FUZZ_CHECK(outcome.kind == failure->kind && outcome.message == failure->message, shown + ": " + outcome.message);
    FUZZ_CHECK(outcome.rates.empty() && outcome.lines.empty(), shown);
  } else if (outcome.kind) {
    CheckFailure(request, outcome);
  } else {
    FUZZ_CHECK(outcome.rates.size() == 4 && outcome.lines.size() == 10, shown);
    FUZZ_CHECK(IsNumber(request.totalWaterText), shown);
  }

  // Nothing survives a run: the same request delivers the same texts again.
  FUZZ_CHECK(Run(request) == outcome, shown);
  return 0;
}
