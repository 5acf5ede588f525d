/*
 * Takes CSV records from a reader in bunches and words the messages that point at one of them.
 * CsvRowSource keeps the end of input and the reason for stopping from one take() to the next, and
 * ReadRecords updates both.
 */
#include "cli/record_reading.h"

#include <fmt/format.h>

std::vector<CsvRecord> ReadRecords(CsvReader& reader, std::size_t room, bool pipelineEmpty, bool& more,
                                   const Interruption* interruption, ReadingStop& stop) {
  const auto signal = [interruption] { return interruption ? interruption->signal() : 0; };
  std::vector<CsvRecord> records;
  try {
    for (CsvRecord record; more && records.size() < room && !signal();) {
      const bool wait = pipelineEmpty && records.empty();
      if (!reader.next(record, wait)) {
        // Without waiting, false means only that no row has arrived yet, so `more` stays true; the
        // end shows on a later call that waits.
        more = !wait;
        break;
      }
      records.push_back(std::move(record));
    }
  } catch (const CsvReadInterrupted&) {
    // Only our handlers interrupt a read, and they have set the signal;
    // without them it is no reason to stop quietly.
    if (!interruption) throw;
  } catch (const CsvRecordTooLong& error) {
    // The records read before the long one are still returned.
    stop.tooLong = error;
    more = false;
  }
  stop.signal = signal();
  return records;
}

bool CsvRowSource::take(std::vector<CsvRecord>& rows, std::size_t room, bool idle) {
  for (CsvRecord& record : ReadRecords(m_reader, room, idle, m_more, m_interruption, m_stop)) {
    rows.push_back(std::move(record));
  }
  // False for a signal only: the end of the input and a record too long both return true, and the
  // latter is found in stop(). Rows taken before a signal are already in `rows`.
  return m_stop.signal == 0;
}

std::string RecordName(long long index) {
  return index == 0 ? std::string("the header line") : fmt::format("row {}", index);
}

std::string QuoteLeftOpenMessage(const std::string& inputName, long long index) {
  return fmt::format("{}: {} opens a quote that is never closed; its last field holds the rest of the input",
                     inputName, RecordName(index));
}
