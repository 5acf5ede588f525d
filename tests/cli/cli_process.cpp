#include "tests/cli/cli_process.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <thread>

namespace {

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

File TempFile(const std::string& content = "") {
  File file(std::tmpfile(), std::fclose);
  if (!file) throw std::runtime_error("no temporary file");
  std::fwrite(content.data(), 1, content.size(), file.get());
  std::fflush(file.get());
  std::rewind(file.get());
  return file;
}

std::string ReadAll(std::FILE* file) {
  std::rewind(file);
  std::string text;
  char block[4096];
  for (std::size_t got; (got = std::fread(block, 1, sizeof block, file)) > 0;) text.append(block, got);
  return text;
}

// The test's environment with `extra` (NAME=value) set over it. Made
// before the fork: the child may only call what is safe after one.
std::vector<std::string> Environment(const std::vector<std::string>& extra) {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    const std::string name = text.substr(0, text.find('=') + 1);
    const bool replaced = std::any_of(extra.begin(), extra.end(), [&](const auto& e) { return e.starts_with(name); });
    if (!replaced) entries.push_back(text);
  }
  entries.insert(entries.end(), extra.begin(), extra.end());
  return entries;
}

std::vector<char*> Pointers(const std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (const std::string& text : texts) pointers.push_back(const_cast<char*>(text.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

// Files rather than pipes: the child never blocks on a full pipe, and no
// reader thread is needed here. An `out` or `err` of -1 leaves standard
// output or standard error closed.
[[noreturn]] void Exec(char* const* argv, char* const* envp, int in, int out, int err, uid_t user) {
  dup2(in, STDIN_FILENO);
  if (out < 0) {
    close(STDOUT_FILENO);
  } else {
    dup2(out, STDOUT_FILENO);
  }
  if (err < 0) {
    close(STDERR_FILENO);
  } else {
    dup2(err, STDERR_FILENO);
  }
  if (user != 0 && geteuid() == 0 && (setgid(user) != 0 || setuid(user) != 0)) _exit(126);
  execve(RARA_CLI, argv, envp);
  _exit(127);
}

pid_t Start(const std::vector<std::string>& args, int in, int out, int err, uid_t user = 0,
            const std::vector<std::string>& environment = {}) {
  std::vector<std::string> arguments{RARA_CLI};
  arguments.insert(arguments.end(), args.begin(), args.end());
  const std::vector<std::string> variables = Environment(environment);
  const std::vector<char*> argv = Pointers(arguments), envp = Pointers(variables);
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) Exec(argv.data(), envp.data(), in, out, err, user);
  return child;
}

// wait4 gives this child's own peak, where RUSAGE_CHILDREN would give the
// largest of all children so far.
CliResult Wait(pid_t child) {
  int status = 0;
  rusage usage{};
  while (wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  CliResult result;
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.peakKilobytes = usage.ru_maxrss;
  return result;
}

// A pseudo-terminal whose far end the child gets as standard error; what it
// writes there is read on a thread, so that it never waits on a full buffer.
struct Terminal {
  int master = -1;
  std::string slaveName;
  std::string said;
  std::thread reader;

  Terminal() {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) throw std::runtime_error("no terminal");
    slaveName = ptsname(master);
  }
  void listen() {
    reader = std::thread([this] {
      char block[4096];
      // Reading fails with EIO once the child, the last holder of the far
      // end, has gone.
      for (ssize_t got; (got = read(master, block, sizeof block)) > 0;) said.append(block, got);
    });
  }
  ~Terminal() {
    if (reader.joinable()) reader.join();
    if (master >= 0) close(master);
  }
};

}  // namespace

CliResult RunCli(const std::vector<std::string>& args, const std::string& input) {
  CliSetup setup;
  setup.input = input;
  return RunCli(args, setup);
}

// What the child gets as standard output or standard error, other than the
// temporary file or a terminal: -1 for closed, or the file (or pipe) asked
// for, which the caller closes once the child has it (Owns).
struct Sink {
  const std::string& path;
  bool closed, readerGone;

  int descriptor(std::FILE* temporary) const {
    if (closed) return -1;
    if (readerGone) {
      int ends[2] = {-1, -1};
      if (pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("no pipe");
      close(ends[0]);
      return ends[1];
    }
    if (path.empty()) return fileno(temporary);
    const int sink = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (sink < 0) throw std::runtime_error("cannot open " + path);
    return sink;
  }
  bool owns() const { return !path.empty() || readerGone; }
};

Sink OutSink(const CliSetup& setup) { return {setup.outPath, setup.outClosed, setup.outReaderGone}; }
Sink ErrSink(const CliSetup& setup) { return {setup.errPath, setup.errClosed, setup.errReaderGone}; }

// The descriptor the child gets as standard input, other than a terminal:
// the temporary file that holds `setup.input`, or the file asked for, which
// is closed again when the run is over.
struct InDescriptor {
  int descriptor;
  bool opened = false;

  InDescriptor(const CliSetup& setup, std::FILE* temporary) : descriptor(fileno(temporary)) {
    if (setup.inPath.empty()) return;
    descriptor = open(setup.inPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) throw std::runtime_error("cannot open " + setup.inPath);
    opened = true;
  }
  ~InDescriptor() {
    if (opened) close(descriptor);
  }
  InDescriptor(const InDescriptor&) = delete;
  InDescriptor& operator=(const InDescriptor&) = delete;
};

CliResult RunCli(const std::vector<std::string>& args, const CliSetup& setup) {
  const File in = TempFile(setup.input), out = TempFile(), err = TempFile();
  const int outDescriptor = OutSink(setup).descriptor(out.get());
  const InDescriptor inDescriptor(setup, in.get());
  if (!setup.errOnTerminal) {
    const int errDescriptor = ErrSink(setup).descriptor(err.get());
    CliResult result = Wait(Start(args, inDescriptor.descriptor, outDescriptor, errDescriptor, setup.user,
                                  setup.environment));
    if (OutSink(setup).owns()) close(outDescriptor);
    if (ErrSink(setup).owns()) close(errDescriptor);
    result.out = ReadAll(out.get());
    result.err = ReadAll(err.get());
    return result;
  }
  Terminal terminal;
  const int slave = open(terminal.slaveName.c_str(), O_RDWR | O_NOCTTY);
  if (slave < 0) throw std::runtime_error("cannot open " + terminal.slaveName);
  const pid_t child = Start(args, setup.inOnTerminal ? slave : inDescriptor.descriptor,
                            setup.outOnTerminal ? slave : outDescriptor, slave, setup.user, setup.environment);
  close(slave);
  if (OutSink(setup).owns()) close(outDescriptor);
  terminal.listen();
  CliResult result = Wait(child);
  terminal.reader.join();
  result.out = ReadAll(out.get());
  result.err = terminal.said;
  return result;
}

struct BackgroundCli::Files {
  File in = TempFile(), out = TempFile(), err = TempFile();
};

BackgroundCli::BackgroundCli(const std::vector<std::string>& args, bool inputFromPipe) : m_files(new Files) {
  int in = fileno(m_files->in.get());
  int ends[2] = {-1, -1};
  if (inputFromPipe) {
    if (pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("no pipe");
    in = ends[0];
    m_pipe = ends[1];
  }
  m_pid = Start(args, in, fileno(m_files->out.get()), fileno(m_files->err.get()));
  if (inputFromPipe) close(ends[0]);
}

void BackgroundCli::writeInput(const std::string& text) {
  if (write(m_pipe, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
    throw std::runtime_error("cannot write the input pipe");
  }
}

// The kernel lists the signals a process catches as a hexadecimal mask.
bool BackgroundCli::catches(int number) const {
  std::ifstream status("/proc/" + std::to_string(m_pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("SigCgt:")) return (std::stoull(line.substr(7), nullptr, 16) >> (number - 1)) & 1;
  }
  return false;
}

// pread leaves the file's offset, which the child writes at, alone.
std::string BackgroundCli::outputSoFar() const {
  std::string text;
  char block[4096];
  for (ssize_t got; (got = pread(fileno(m_files->out.get()), block, sizeof block, text.size())) > 0;) {
    text.append(block, got);
  }
  return text;
}

BackgroundCli::~BackgroundCli() {
  if (!m_waited) wait();
  delete m_files;
}

void BackgroundCli::signal(int number) { kill(m_pid, number); }

CliResult BackgroundCli::wait() {
  if (m_pipe >= 0) close(m_pipe);
  m_pipe = -1;
  CliResult result = Wait(m_pid);
  m_waited = true;
  result.out = ReadAll(m_files->out.get());
  result.err = ReadAll(m_files->err.get());
  return result;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}
