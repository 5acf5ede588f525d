#pragma once

#include <functional>
#include <streambuf>
#include <vector>

// A stream buffer over a file descriptor that remembers why a write failed.
// std::ofstream and std::cout only set a flag, and by the time it is seen
// errno may say something else; rara-cli must name the reason ("No space
// left on device") in its message and never take a lost write for a written
// one. After the first failure every later write fails too, so no part of
// the output lands after a hole.
class DescriptorBuffer : public std::streambuf {
 public:
  // `giveUp` is asked when a signal cuts a write short (EINTR): true ends
  // the writing with that failure, false writes on. Without it, always on.
  explicit DescriptorBuffer(int descriptor, std::function<bool()> giveUp = {});

  // The errno of the first failed write, or 0.
  int error() const { return m_error; }
  // Whether anything was ever put into the buffer.
  bool used() const { return m_flushed > 0 || pptr() != pbase(); }

 protected:
  int_type overflow(int_type c) override;
  int sync() override;

 private:
  bool writeOut();

  int m_descriptor;
  std::function<bool()> m_giveUp;
  std::vector<char> m_buffer;
  long long m_flushed = 0;
  int m_error = 0;
};
