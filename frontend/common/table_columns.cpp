#include "frontend/common/table_columns.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include <fmt/format.h>

#include "frontend/common/printable.h"

std::string_view Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool SameName(std::string_view field, std::string_view name) {
  field = Trimmed(field);
  return std::equal(field.begin(), field.end(), name.begin(), name.end(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  });
}

std::optional<std::size_t> ColumnNamed(const CsvRecord& header, std::string_view name, std::string& problem) {
  std::optional<std::size_t> found;
  for (std::size_t i = 0; i < header.size(); ++i) {
    if (!SameName(header[i], name)) continue;
    if (found) {
      problem = fmt::format("column '{}' is named twice: fields {} and {}", Printable(name), *found + 1, i + 1);
      return std::nullopt;
    }
    found = i;
  }
  return found;
}

std::optional<std::size_t> RequiredColumn(const CsvRecord& header, std::string_view name, std::string& problem) {
  const auto column = ColumnNamed(header, name, problem);
  if (!problem.empty()) return std::nullopt;
  if (!column) problem = fmt::format("no column '{}' (the columns are: {})", Printable(name), ColumnList(header));
  return column;
}

// A file that is no CSV has a "header" of any length.
std::string ColumnList(const CsvRecord& header) {
  constexpr std::size_t Shown = 20;
  std::vector<std::string> names;
  for (std::size_t i = 0; i < header.size() && i < Shown; ++i) names.push_back(Printable(header[i], 40));
  if (header.size() > Shown) names.push_back(fmt::format("and {} more", header.size() - Shown));
  return fmt::format("{}", fmt::join(names, ", "));
}

std::string ColumnName(const CsvRecord& header, std::size_t column) {
  return fmt::format("column '{}'", Printable(header[column], 40));
}

CsvRecord CellsBeyondHeader(const CsvRecord& record, std::size_t width) {
  if (record.size() <= width) return {};
  return CsvRecord(record.begin() + static_cast<std::ptrdiff_t>(width), record.end());
}

namespace {

// The digits of text[from, from + count) as a number, or −1.
int DigitsAt(std::string_view text, std::size_t from, std::size_t count) {
  int value = 0;
  for (std::size_t i = from; i < from + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

}  // namespace

std::optional<int> DayOfDate(std::string_view text) {
  text = Trimmed(text);
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  const int year = DigitsAt(text, 0, 4), month = DigitsAt(text, 5, 2), day = DigitsAt(text, 8, 2);
  if (year < 0 || month < 0 || day < 0) return std::nullopt;
  const std::chrono::year_month_day date{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                                         std::chrono::day(static_cast<unsigned>(day))};
  if (!date.ok()) return std::nullopt;
  return static_cast<int>(std::chrono::sys_days(date).time_since_epoch().count());
}

std::string DateOfDay(int day) {
  const std::chrono::year_month_day date{std::chrono::sys_days(std::chrono::days(day))};
  return fmt::format("{:04}-{:02}-{:02}", static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                     static_cast<unsigned>(date.day()));
}
