#pragma once

#include <csv.h>

#include <cstdio>
#include <deque>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Reads CSV records one at a time from a stream, so a file of any length is
// converted in bounded memory. libcsv does the parsing (quoted fields,
// doubled quotes, line breaks inside quotes, CRLF); this class only feeds it
// in blocks, drops a UTF-8 byte-order mark, and keeps every field's text as
// it stands (no blanks trimmed). Empty lines hold no record and are skipped.
// A pipe or a terminal is read for whatever has arrived, not for a whole
// block, so that each row can be converted as soon as its line is in.
using CsvRecord = std::vector<std::string>;

// A record of more than CsvReader::MaxRecordBytes. No odds row comes near
// that; a quote left open, which takes the rest of the file into one field,
// or a file that is not CSV does, and libcsv would hold all of it in memory.
struct CsvRecordTooLong : std::runtime_error {
  explicit CsvRecordTooLong(long long index)
      : std::runtime_error("record too long"), recordIndex(index) {}
  long long recordIndex;  // 0 for the first record of the input
};

// A read interrupted by a signal (EINTR): the caller decides whether to stop.
struct CsvReadInterrupted : std::runtime_error {
  CsvReadInterrupted() : std::runtime_error("read interrupted") {}
};

class CsvReader {
 public:
  // The memory one record may take: each field's text plus the string that
  // holds it, so a line of a million commas counts like a million-byte field.
  static constexpr std::size_t MaxRecordBytes = std::size_t{1} << 20;

  explicit CsvReader(std::FILE* in);
  ~CsvReader();
  CsvReader(const CsvReader&) = delete;
  CsvReader& operator=(const CsvReader&) = delete;

  // The next record; false at the end of the input. Throws std::runtime_error
  // when the stream cannot be read, CsvRecordTooLong when a record passes
  // MaxRecordBytes (before holding much more than that), and
  // CsvReadInterrupted when a signal interrupts a read; the records before
  // either one have all been given. Without `wait`, a pipe or a terminal is
  // read only while input is there, and false may also mean that none is yet.
  bool next(CsvRecord& record, bool wait = true);

  // Whether the input is a pipe, a terminal or another stream that is read
  // as it arrives, rather than a file.
  bool streaming() const { return m_streaming; }

  // Bytes consumed so far, for a progress estimate.
  long long bytesRead() const { return m_bytesRead; }
  // Records parsed from those bytes, including any not yet taken by next().
  long long recordsParsed() const { return m_recordsParsed; }
  // Whether the input ended inside a quoted field. That field, the last of
  // the last record, then holds everything after its opening quote, line
  // breaks and all, which is rarely what the file meant.
  bool endedInQuotes() const { return m_endedInQuotes; }

 private:
  static void OnField(void* text, std::size_t length, void* reader);
  static void OnRecordEnd(int terminator, void* reader);
  void feed();
  std::size_t readBlock(char* block, int& error);
  bool inputWaiting() const;
  void parse(std::string_view data);
  void finish();
  long long readyIndex() const { return m_recordsParsed - static_cast<long long>(m_ready.size()); }

  std::FILE* m_in;
  bool m_streaming = false;
  csv_parser m_parser{};
  CsvRecord m_current;
  std::size_t m_currentBytes = 0;  // of m_current, counted like MaxRecordBytes
  std::optional<long long> m_tooLong;  // index of the first record too long
  std::deque<CsvRecord> m_ready;
  long long m_bytesRead = 0;
  long long m_recordsParsed = 0;
  bool m_started = false;
  bool m_finished = false;
  bool m_endedInQuotes = false;
};

// The field texts of `record` as one CSV line without its line end: a field
// is quoted only when it holds a comma, a quote or a line break.
//   {"a", "b,c", "say \"hi\""} -> a,"b,c","say ""hi"""
std::string CsvLine(const CsvRecord& record);
