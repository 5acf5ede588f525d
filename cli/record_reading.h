#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "cli/interruption.h"
#include "frontend/common/csv_reader.h"
#include "frontend/common/row_loop.h"

// Reading the rows of a batch or a backtest in bunches for the row
// pipeline, with the checks both make between rows.

// What stopped the reading before the end of the input.
struct ReadingStop {
  int signal = 0;
  std::optional<CsvRecordTooLong> tooLong;
};

// Reads up to `room` records, fewer when the input ends or stops; `more`
// turns false at the end. Rows that come through a pipe or from a terminal
// are taken as they have arrived: the reading waits for more only when
// there is nothing else to do, with no row taken and `pipelineEmpty`, so no
// row waits for the next. A signal noted by `interruption` (none when null)
// or a record too long stops it and is left in `stop`.
std::vector<CsvRecord> ReadRecords(CsvReader& reader, std::size_t room, bool pipelineEmpty, bool& more,
                                   const Interruption* interruption, ReadingStop& stop);

// The data rows of a CSV input for the row loop, read by ReadRecords; what
// stopped the reading stays in stop().
class CsvRowSource : public RowSource {
 public:
  CsvRowSource(CsvReader& reader, const Interruption* interruption) : m_reader(reader), m_interruption(interruption) {}

  bool take(std::vector<CsvRecord>& rows, std::size_t room, bool idle) override;
  const ReadingStop& stop() const { return m_stop; }

 private:
  CsvReader& m_reader;
  const Interruption* m_interruption;
  bool m_more = true;
  ReadingStop m_stop;
};

// Records by the numbers messages and JSON Lines rows give them.
//   0 -> "the header line"   3 -> "row 3"
std::string RecordName(long long index);

// The message for an input that ended inside a quoted field, opened in
// record `index`: "IN: row 2 opens a quote that is never closed; ...".
std::string QuoteLeftOpenMessage(const std::string& inputName, long long index);
