#include "cli/descriptor_buffer.h"

#include <unistd.h>

#include <cerrno>

namespace {

constexpr std::size_t BufferSize = std::size_t{1} << 16;

}  // namespace

DescriptorBuffer::DescriptorBuffer(int descriptor, std::function<bool()> giveUp)
    : m_descriptor(descriptor), m_giveUp(std::move(giveUp)), m_buffer(BufferSize) {
  setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
}

// Writes out the buffer. A write may take only part of it (a pipe, a
// signal), so it goes on from where the last one stopped.
bool DescriptorBuffer::writeOut() {
  const char* next = pbase();
  while (m_error == 0 && next < pptr()) {
    const ssize_t wrote = write(m_descriptor, next, static_cast<std::size_t>(pptr() - next));
    if (wrote >= 0) {
      next += wrote;
      m_flushed += wrote;
    } else if (errno != EINTR || (m_giveUp && m_giveUp())) {
      m_error = errno;
    }
  }
  setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
  return m_error == 0;
}

DescriptorBuffer::int_type DescriptorBuffer::overflow(int_type c) {
  if (!writeOut()) return traits_type::eof();
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  *pptr() = traits_type::to_char_type(c);
  pbump(1);
  return c;
}

int DescriptorBuffer::sync() { return writeOut() ? 0 : -1; }
