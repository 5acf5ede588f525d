// The batch's CSV reader: every record in gives exactly one record out, in
// order and unchanged. Two ways in, picked by the first byte:
//  - even: records made from the input are written as CSV here, in one of
//    several styles (LF or CRLF, a byte-order mark, a final line end or not,
//    every field quoted or only those that need it), and the reader must
//    give back exactly those records;
//  - odd: the rest of the input is read as a CSV file as it stands; each
//    record the reader finds, written back with CsvLine as the batch writes
//    its rows and with its number appended, must read back once, in order.

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/common/csv_reader.h"
#include "fuzz/fuzz_check.h"

namespace {

constexpr std::size_t MaxInput = 4096;
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

std::string Shown(const std::vector<CsvRecord>& records) {
  std::string text;
  for (const CsvRecord& record : records) {
    text += "[";
    for (const std::string& field : record) text += Quoted(field) + " ";
    text += "] ";
  }
  return text;
}

std::vector<CsvRecord> ReadAll(const std::string& bytes) {
  // fmemopen refuses an empty buffer; an empty file is /dev/null.
  std::FILE* in = bytes.empty() ? std::fopen("/dev/null", "rb")
                                : fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
  FUZZ_CHECK(in != nullptr, "cannot open the input in memory");
  std::vector<CsvRecord> records;
  {
    CsvReader reader(in);
    try {
      for (CsvRecord record; reader.next(record);) records.push_back(record);
    } catch (const std::exception& error) {
      FUZZ_CHECK(false, std::string("the reader failed on bytes in memory: ") + error.what());
    }
    FUZZ_CHECK(reader.bytesRead() == static_cast<long long>(bytes.size()), Quoted(bytes));
    FUZZ_CHECK(reader.recordsParsed() == static_cast<long long>(records.size()), Quoted(bytes));
  }
  std::fclose(in);
  return records;
}

// Bytes 0 and 1 end a field and a record; every other byte is field text,
// commas, quotes and line breaks included.
std::vector<CsvRecord> RecordsOf(std::string_view input) {
  std::vector<CsvRecord> records;
  if (input.empty()) return records;
  records.emplace_back(1);
  for (const char c : input) {
    if (c == '\0') {
      records.back().emplace_back();
    } else if (c == '\1') {
      records.emplace_back(1);
    } else {
      records.back().back() += c;
    }
  }
  return records;
}

std::string Written(const std::vector<CsvRecord>& records, uint8_t style) {
  const bool crlf = style & 2, mark = style & 4, finalEnd = style & 8, quoteAll = style & 16;
  std::string text;
  for (std::size_t r = 0; r < records.size(); ++r) {
    if (r > 0) text += crlf ? "\r\n" : "\n";
    const CsvRecord& record = records[r];
    for (std::size_t f = 0; f < record.size(); ++f) {
      if (f > 0) text += ',';
      const std::string& field = record[f];
      // A lone empty field unquoted would be an empty line, which holds no record.
      const bool quoted = quoteAll || field.find_first_of(",\"\r\n") != std::string::npos ||
                          (record.size() == 1 && field.empty());
      if (!quoted) {
        text += field;
        continue;
      }
      text += '"';
      for (const char c : field) text += c == '"' ? "\"\"" : std::string(1, c);
      text += '"';
    }
  }
  if (finalEnd && !records.empty()) text += crlf ? "\r\n" : "\n";
  // The reader drops one mark at the start; text that begins like one gets
  // its own so that its first bytes survive.
  if (mark || std::string_view(text).starts_with(ByteOrderMark)) text.insert(0, ByteOrderMark);
  return text;
}

void CheckWrittenRecords(std::string_view input, uint8_t style) {
  const std::vector<CsvRecord> records = RecordsOf(input);
  const std::string text = Written(records, style);
  const std::vector<CsvRecord> read = ReadAll(text);
  FUZZ_CHECK(read == records, Quoted(text) + " read as " + Shown(read) + " instead of " + Shown(records));
}

void CheckRawRecords(std::string_view input) {
  const std::vector<CsvRecord> records = ReadAll(std::string(input));
  std::string out(ByteOrderMark);
  for (std::size_t i = 0; i < records.size(); ++i) {
    CsvRecord row = records[i];
    row.push_back(std::to_string(i + 1));
    out += CsvLine(row) + "\n";
  }
  std::vector<CsvRecord> expected = records;
  for (std::size_t i = 0; i < expected.size(); ++i) expected[i].push_back(std::to_string(i + 1));
  const std::vector<CsvRecord> read = ReadAll(out);
  FUZZ_CHECK(read == expected, Quoted(std::string(input)) + " wrote " + Quoted(out) + " read back as " + Shown(read));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0 || size > MaxInput) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] & 1) {
    CheckRawRecords(rest);
  } else {
    CheckWrittenRecords(rest, data[0]);
  }
  return 0;
}
