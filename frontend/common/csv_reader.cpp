#include "frontend/common/csv_reader.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string_view>

namespace {

constexpr std::size_t BlockSize = 1 << 16;
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

// Only a stream with a descriptor can be read as it arrives; one made in
// memory (fmemopen) has none, and a regular file always has its next block.
bool IsStreaming(std::FILE* in) {
  struct stat info {};
  const int descriptor = fileno(in);
  return descriptor >= 0 && fstat(descriptor, &info) == 0 && !S_ISREG(info.st_mode);
}

// libcsv trims blanks and tabs around unquoted fields by default; the
// output must repeat each input field unchanged, so nothing counts as space.
int NoSpace(unsigned char) { return 0; }

bool NeedsQuotes(std::string_view field) {
  return field.find_first_of(",\"\r\n") != std::string_view::npos;
}

}  // namespace

CsvReader::CsvReader(std::FILE* in) : m_in(in), m_streaming(IsStreaming(in)) {
  if (csv_init(&m_parser, 0) != 0) throw std::bad_alloc();
  csv_set_space_func(&m_parser, NoSpace);
  // libcsv grows its field buffer by this much at a time (128 bytes by
  // default): a long field up to the record limit then takes a few dozen
  // reallocations instead of thousands.
  csv_set_blk_size(&m_parser, BlockSize);
}

CsvReader::~CsvReader() { csv_free(&m_parser); }

void CsvReader::OnField(void* text, std::size_t length, void* reader) {
  // An empty field may come as a null pointer.
  auto* self = static_cast<CsvReader*>(reader);
  auto& fields = self->m_current;
  if (length == 0) {
    fields.emplace_back();
  } else {
    fields.emplace_back(static_cast<const char*>(text), length);
  }
  self->m_currentBytes += length + sizeof(std::string);
}

void CsvReader::OnRecordEnd(int, void* reader) {
  auto* self = static_cast<CsvReader*>(reader);
  // Noted here and thrown by next(): an exception must not cross libcsv's C.
  if (self->m_currentBytes > MaxRecordBytes && !self->m_tooLong) self->m_tooLong = self->m_recordsParsed;
  self->m_ready.push_back(std::move(self->m_current));
  ++self->m_recordsParsed;
  self->m_current.clear();
  self->m_currentBytes = 0;
}

void CsvReader::parse(std::string_view data) {
  if (csv_parse(&m_parser, data.data(), data.size(), OnField, OnRecordEnd, this) != data.size()) {
    throw std::runtime_error(csv_strerror(csv_error(&m_parser)));
  }
  // The field libcsv is still collecting counts too, so that one endless
  // field is stopped after a block more than the limit, not at the end.
  if (!m_tooLong && m_currentBytes + m_parser.entry_pos > MaxRecordBytes) m_tooLong = m_recordsParsed;
}

// A stream is read with read() itself, which returns what has arrived;
// fread() would wait for the whole block. The FILE's own buffer is never
// used then, so nothing is left behind in it.
std::size_t CsvReader::readBlock(char* block, int& error) {
  if (!m_streaming) {
    const std::size_t got = std::fread(block, 1, BlockSize, m_in);
    error = std::ferror(m_in) ? errno : 0;
    return got;
  }
  const ssize_t got = read(fileno(m_in), block, BlockSize);
  error = got < 0 ? errno : 0;
  return got < 0 ? 0 : static_cast<std::size_t>(got);
}

// Whether reading the stream now would wait for input to arrive.
bool CsvReader::inputWaiting() const {
  if (!m_streaming) return false;
  pollfd input{fileno(m_in), POLLIN, 0};
  return poll(&input, 1, 0) <= 0;
}

// Parses one more block, or finishes the parse at the end of the input.
void CsvReader::feed() {
  char block[BlockSize];
  int readError = 0;
  const std::size_t got = readBlock(block, readError);
  std::string_view data(block, got);
  if (!m_started && data.starts_with(ByteOrderMark)) data.remove_prefix(ByteOrderMark.size());
  m_started = m_started || got > 0;
  m_bytesRead += static_cast<long long>(got);
  parse(data);
  if (readError == EINTR) {
    // What came before the signal is parsed, so reading may go on.
    std::clearerr(m_in);
    throw CsvReadInterrupted();
  }
  if (readError != 0) throw std::runtime_error(std::strerror(readError));
  if (got == 0) finish();
}

// libcsv tells of a quote still open only as a strict finish's failure, which
// changes nothing; the lenient finish after it takes the field as it stands.
void CsvReader::finish() {
  const int options = csv_get_opts(&m_parser);
  csv_set_opts(&m_parser, static_cast<unsigned char>(options | CSV_STRICT | CSV_STRICT_FINI));
  m_endedInQuotes = csv_fini(&m_parser, OnField, OnRecordEnd, this) != 0;
  csv_set_opts(&m_parser, static_cast<unsigned char>(options));
  if (m_endedInQuotes) csv_fini(&m_parser, OnField, OnRecordEnd, this);
  m_finished = true;
}

bool CsvReader::next(CsvRecord& record, bool wait) {
  while (m_ready.empty() && !m_finished && !m_tooLong) {
    if (!wait && inputWaiting()) return false;
    feed();
  }
  if (m_tooLong && (m_ready.empty() || readyIndex() >= *m_tooLong)) throw CsvRecordTooLong(*m_tooLong);
  if (m_ready.empty()) return false;
  record = std::move(m_ready.front());
  m_ready.pop_front();
  return true;
}

std::string CsvLine(const CsvRecord& record) {
  std::string line;
  for (std::size_t i = 0; i < record.size(); ++i) {
    if (i > 0) line += ',';
    const std::string& field = record[i];
    if (!NeedsQuotes(field)) {
      line += field;
      continue;
    }
    // libcsv writes the quoted form; it reports the size it needs first.
    std::string quoted(csv_write(nullptr, 0, field.data(), field.size()), '\0');
    csv_write(quoted.data(), quoted.size(), field.data(), field.size());
    line += quoted;
  }
  return line;
}
