#pragma once

#include <exception>
#include <memory>
#include <ostream>
#include <string>

#include "cli/descriptor_buffer.h"
#include "cli/interruption.h"

// A write that failed, or an output that cannot be opened:
// "cannot write out.csv: No space left on device".
class WriteError : public std::exception {
 public:
  WriteError(const std::string& name, int error);
  const char* what() const noexcept override { return m_message.c_str(); }
  // The errno of the write: EPIPE when the reader of a pipe has gone.
  int error() const { return m_error; }

 private:
  std::string m_message;
  int m_error;
};

// The file a write to `path` lands in: absolute, with the links of its
// folders and "." and ".." resolved, and the name itself followed while it
// is a link, a dangling link included (to the file it would make). Two
// spellings of one file give one text, whether or not the file exists yet.
//   "f.out" in /w, "./f.out" in /w -> "/w/f.out"
//   "link" -> "target.csv" (no such file yet) -> "/w/target.csv"
//   "sub/../f.out" with no folder sub -> "/w/f.out"
// A chain of links that does not end after 40 steps (a loop) is left where
// it stopped; opening it then fails with the system's reason.
std::string OutputTarget(const std::string& path);

// Where rara-cli writes its results: standard output ("" or "-"), or a file.
//
// A file is written under a temporary name in its own folder and renamed
// over its path by finish() (over the file a link names, see OutputTarget),
// so the path holds either what it held before or a whole output, never an
// emptied file after a run that failed before it wrote anything, and never
// the rows of two runs mixed. A path that exists
// and is no regular file (/dev/null, a named pipe) is written directly: there
// is nothing there to keep, and renaming over a device would replace it.
class OutputFile {
 public:
  // Opens the output; throws WriteError. A write that a signal cuts short
  // gives up once `interruption` has noted the signal.
  OutputFile(const std::string& path, const Interruption& interruption);
  ~OutputFile();  // removes the temporary file unless finish() renamed it
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  std::ostream& stream() { return m_stream; }
  // What the output is written through: standard output's, the device's or
  // the temporary file's.
  int descriptor() const { return m_descriptor; }
  // Hands what is buffered to the system; throws WriteError when any write
  // so far has failed.
  void flush();
  // Throws WriteError when a write so far has failed; flushes nothing.
  void check() const;
  // Whether the run has written anything.
  bool used() const { return m_buffer->used(); }
  // Flushes, and puts a file in place: synced to the disk, then renamed
  // over its path. Throws WriteError.
  void finish();

 private:
  void openFile();
  [[noreturn]] void fail(int error) const;

  std::string m_path;     // as given; empty for standard output
  std::string m_target;   // the file finish() renames over: m_path, its links followed
  std::string m_temporary;  // empty when writing m_path or standard output directly
  int m_descriptor = -1;
  const Interruption& m_interruption;
  std::unique_ptr<DescriptorBuffer> m_buffer;
  std::ostream m_stream{nullptr};
};
