#pragma once

#include <csv.h>

#include <cstdio>
#include <deque>
#include <string>
#include <vector>

// Reads CSV records one at a time from a stream, so a file of any length is
// converted in bounded memory. libcsv does the parsing (quoted fields,
// doubled quotes, line breaks inside quotes, CRLF); this class only feeds it
// in blocks, drops a UTF-8 byte-order mark, and keeps every field's text as
// it stands (no blanks trimmed). Empty lines hold no record and are skipped.
using CsvRecord = std::vector<std::string>;

class CsvReader {
 public:
  explicit CsvReader(std::FILE* in);
  ~CsvReader();
  CsvReader(const CsvReader&) = delete;
  CsvReader& operator=(const CsvReader&) = delete;

  // The next record; false at the end of the input. Throws std::runtime_error
  // when the stream cannot be read.
  bool next(CsvRecord& record);

  // Bytes consumed so far, for a progress estimate.
  long long bytesRead() const { return m_bytesRead; }
  // Records parsed from those bytes, including any not yet taken by next().
  long long recordsParsed() const { return m_recordsParsed; }

 private:
  static void OnField(void* text, std::size_t length, void* reader);
  static void OnRecordEnd(int terminator, void* reader);
  void feed();

  std::FILE* m_in;
  csv_parser m_parser{};
  CsvRecord m_current;
  std::deque<CsvRecord> m_ready;
  long long m_bytesRead = 0;
  long long m_recordsParsed = 0;
  bool m_started = false;
  bool m_finished = false;
};

// The field texts of `record` as one CSV line without its line end: a field
// is quoted only when it holds a comma, a quote or a line break.
//   {"a", "b,c", "say \"hi\""} -> a,"b,c","say ""hi"""
std::string CsvLine(const CsvRecord& record);
