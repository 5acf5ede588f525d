/*
 * Checks how CSV text splits into records, and that a record written as a line reads back
 * unchanged. Every test parses through ReadAll, which drains a CsvReader over a temporary file.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "frontend/common/csv_reader.h"

namespace {

std::vector<CsvRecord> ReadAll(const std::string& text) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::tmpfile(), std::fclose);
  std::fwrite(text.data(), 1, text.size(), file.get());
  // Besides going back to the start, this is the repositioning C requires between writing and
  // reading one stream.
  std::rewind(file.get());
  CsvReader reader(file.get());
  std::vector<CsvRecord> records;
  for (CsvRecord record; reader.next(record);) records.push_back(record);
  return records;
}

TEST(CsvReader, ReadsWhatSpreadsheetsWrite) {
  const struct {
    std::string input;
    // The byte order mark is a separate literal because "\xBFa" would take the 'a' as another hex
    // digit.
    std::vector<CsvRecord> records;
  } rows[] = {
      {"a,b\r\n1,2\r\n", {{"a", "b"}, {"1", "2"}}},
      {"\xEF\xBB\xBF" "a,b\n1,2", {{"a", "b"}, {"1", "2"}}},
      {"a\n\n\nb\n\r\n\n", {{"a"}, {"b"}}},
      {"\"x, y\",\"say \"\"hi\"\"\"\n", {{"x, y", "say \"hi\""}}},
      {"\"two\r\nlines\",z\n", {{"two\r\nlines", "z"}}},
      {" a , b \n", {{" a ", " b "}}},
      {"a,,\n", {{"a", "", ""}}},
      {"", {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.input);
    EXPECT_EQ(ReadAll(row.input), row.records);
  }
}

// Records, and a quoted field, that straddle the blocks the reader feeds.
TEST(CsvReader, RecordsCrossingReadBlocksStayWhole) {
  std::string text;
  const int count = 20000;
  // Record 7 is 7,"comma, and\nbreak 7"; all 20000 come to about 600 KB.
  for (int i = 0; i < count; ++i) text += std::to_string(i) + ",\"comma, and\nbreak " + std::to_string(i) + "\"\n";
  const std::vector<CsvRecord> records = ReadAll(text);
  // Stops here on a wrong count, since the loop below indexes up to count - 1.
  ASSERT_EQ(records.size(), static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    ASSERT_EQ(records[i], (CsvRecord{std::to_string(i), "comma, and\nbreak " + std::to_string(i)}));
  }
}

TEST(CsvLine, QuotesOnlyWhatNeedsIt) {
  const struct {
    CsvRecord record;
    std::string line;
  } rows[] = {
      {{"a", " b ", ""}, "a, b ,"},
      {{"b,c"}, "\"b,c\""},
      {{"say \"hi\""}, "\"say \"\"hi\"\"\""},
      {{"two\nlines", "x"}, "\"two\nlines\",x"},
      {{"cr\r"}, "\"cr\r\""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.line);
    EXPECT_EQ(CsvLine(row.record), row.line);
    // CsvLine adds no line end, so one is appended; an unquoted "cr\r" would then lose its "\r" to
    // a "\r\n" ending.
    EXPECT_EQ(ReadAll(row.line + "\n"), std::vector<CsvRecord>{row.record});
  }
}

}  // namespace
