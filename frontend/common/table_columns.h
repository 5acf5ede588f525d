#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "frontend/common/csv_reader.h"

// How every command finds its columns in a header line and reads the dates
// in its cells: a column is the header field equal to the name ignoring
// ASCII case and surrounding blanks; a column two fields name is refused,
// as which of them holds the values is a guess never made.

// The text without the blanks at both ends.
//   "  Arsenal " -> "Arsenal"   "   " -> ""
std::string_view Trimmed(std::string_view text);

// Whether a header field names the column `name`.
//   " Home ", "home" -> true   "home_team", "home" -> false
bool SameName(std::string_view field, std::string_view name);

// The column named `name`, or nothing; sets `problem` when two columns are.
//   home,draw,away,Home; "home" -> nothing, "column 'home' is named twice: fields 1 and 4"
std::optional<std::size_t> ColumnNamed(const CsvRecord& header, std::string_view name, std::string& problem);

// The column `name` as ColumnNamed finds it; sets `problem` when there is
// none (naming the columns there are) or two. Nothing, too, when `problem`
// is already set, so that a caller may look for several and check once.
//   date,home; "away" -> "no column 'away' (the columns are: date, home)"
std::optional<std::size_t> RequiredColumn(const CsvRecord& header, std::string_view name, std::string& problem);

// The first 20 column names for a message, each cut to 40 bytes.
std::string ColumnList(const CsvRecord& header);

// A column as messages name it.
//   header {"date", "home"}, 1 -> "column 'home'"
std::string ColumnName(const CsvRecord& header, std::size_t column);

// A row with more cells than the header keeps them all: the first ones go
// under the header's names, and these, the rest, after the result columns.
//   {"2","3","4","5","6"}, width 4 -> {"6"}     width 5 or more -> {}
CsvRecord CellsBeyondHeader(const CsvRecord& record, std::size_t width);

// A date as a day number, days since 1970-01-01: an ISO date YYYY-MM-DD that
// exists on the calendar, blanks allowed at both ends.
//   "1970-01-02" -> 1   "2023-05-28" -> 19505   " 2024-02-29" -> 19782
//   "2019-02-30" "2023-5-28" "28/05/2023" "" -> nothing
std::optional<int> DayOfDate(std::string_view text);

// The ISO date of a day number.
//   0 -> "1970-01-01"   19505 -> "2023-05-28"
std::string DateOfDay(int day);
