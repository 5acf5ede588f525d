/*
 * Checks a batch's header before any row is converted and builds the layout that ConvertRow reads
 * rows by. BatchLayoutOf runs its searches in turn and stops at the first that fails, leaving that
 * one's message in `problem`. It does not call NotTextProblem, which a caller has to ask
 * separately.
 */
#include "frontend/batch/batch_run.h"

#include <string_view>

#include <fmt/format.h>

#include "frontend/batch/model_rows.h"
#include "frontend/common/printable.h"

namespace {

std::optional<unsigned char> ControlByte(const CsvRecord& header) {
  for (const std::string& field : header) {
    for (const char c : field) {
      const auto byte = static_cast<unsigned char>(c);
      // The unsigned byte matters: where char is signed, a UTF-8 byte such as 0xC3 would be
      // negative and pass for a control byte.
      if ((byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') || byte == 0x7F) return byte;
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> NotTextProblem(const CsvRecord& header) {
  const auto byte = ControlByte(header);
  if (!byte) return std::nullopt;
  return fmt::format("not CSV text: the header line holds the control byte 0x{:02X}", *byte);
}

std::optional<BatchLayout> BatchLayoutOf(const CsvRecord& header, const Options& options, std::string& problem) {
  auto layout = FindColumns(header, options.columns, problem);
  if (!layout) return std::nullopt;
  // Without the model, `quotes` keeps its empty positions.
  if (options.model.enabled) {
    const auto quotes = FindQuoteColumns(header, options.model, problem);
    if (!quotes) return std::nullopt;
    layout->quotes = *quotes;
  }
  if (options.format == OutputFormat::Jsonl) {
    if (auto twice = JsonLinesNameProblem(header)) {
      problem = *std::move(twice);
      return std::nullopt;
    }
  }
  return layout;
}
