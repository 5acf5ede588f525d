#include "cli/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>

#include "frontend/common/printable.h"

namespace {

bool IsStandardOutput(const std::string& path) { return path.empty() || path == "-"; }

// The mode a file made by open(path, O_CREAT, 0666) would get. The umask
// can only be read by setting it; no other thread runs yet.
mode_t NewFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// ".NAME.XXXXXX" beside `target`: hidden, and on the same file system, so
// that the rename at the end is one step.
std::string TemporaryPattern(const std::string& target) {
  const std::size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  return folder + "." + name + ".XXXXXX";
}

// `folder` with its links, "." and ".." resolved as far as it exists, the
// rest as written; `folder` itself when even that fails.
std::filesystem::path ResolvedFolder(const std::filesystem::path& folder) {
  std::error_code error;
  const std::filesystem::path resolved = std::filesystem::weakly_canonical(folder, error);
  return error ? folder : resolved;
}

// Where the link `link` points, or nothing when it is no link.
std::optional<std::filesystem::path> LinkText(const std::filesystem::path& link) {
  std::error_code error;
  if (!std::filesystem::is_symlink(std::filesystem::symlink_status(link, error))) return std::nullopt;
  std::filesystem::path text = std::filesystem::read_symlink(link, error);
  if (error) return std::nullopt;
  return text;
}

}  // namespace

std::string OutputTarget(const std::string& path) {
  std::error_code error;
  std::filesystem::path target = std::filesystem::absolute(path, error);
  if (error) return path;
  constexpr int MostLinks = 40;  // as the kernel's own limit
  for (int step = 0; step <= MostLinks; ++step) {
    const std::filesystem::path name = target.filename();
    // "dir/." and "dir/.." name folders, which no output can replace.
    if (name.empty() || name == "." || name == "..") return ResolvedFolder(target).string();
    const std::filesystem::path folder = ResolvedFolder(target.parent_path());
    target = folder / name;
    const auto link = LinkText(target);
    if (!link) break;
    target = link->is_absolute() ? *link : folder / *link;
  }
  return target.string();
}

WriteError::WriteError(const std::string& name, int error)
    : m_message("cannot write " + name + ": " + std::strerror(error)), m_error(error) {}

OutputFile::OutputFile(const std::string& path, const Interruption& interruption)
    : m_path(IsStandardOutput(path) ? std::string() : path), m_interruption(interruption) {
  if (m_path.empty()) {
    m_descriptor = STDOUT_FILENO;
  } else {
    openFile();
  }
  m_buffer = std::make_unique<DescriptorBuffer>(m_descriptor, [this] { return m_interruption.signal() != 0; });
  m_stream.rdbuf(m_buffer.get());
}

OutputFile::~OutputFile() {
  if (!m_path.empty() && m_descriptor >= 0) close(m_descriptor);
  if (!m_temporary.empty()) unlink(m_temporary.c_str());
}

void OutputFile::fail(int error) const {
  throw WriteError(m_path.empty() ? std::string("standard output") : Printable(m_path), error);
}

// Refuses what the plain open of earlier versions refused (a file that is
// read-only to us, a missing folder), so a rename never gets round them.
void OutputFile::openFile() {
  struct stat existing {};
  mode_t mode = 0;
  if (stat(m_path.c_str(), &existing) != 0) {
    if (errno != ENOENT) fail(errno);
    // Through a dangling link the file it names is made, and the link kept.
    m_target = OutputTarget(m_path);
    mode = NewFileMode();
  } else if (!S_ISREG(existing.st_mode)) {
    m_descriptor = open(m_path.c_str(), O_WRONLY | O_CLOEXEC);
    if (m_descriptor < 0) fail(errno);
    return;
  } else {
    if (access(m_path.c_str(), W_OK) != 0) fail(errno);
    char resolved[PATH_MAX];
    if (realpath(m_path.c_str(), resolved) == nullptr) fail(errno);
    m_target = resolved;
    mode = existing.st_mode & 07777;
  }
  std::string pattern = TemporaryPattern(m_target);
  m_descriptor = mkostemp(pattern.data(), O_CLOEXEC);
  if (m_descriptor < 0) fail(errno);
  m_temporary = pattern;
  if (fchmod(m_descriptor, mode) != 0) {
    // The destructor does not run for a constructor that throws.
    const int error = errno;
    close(m_descriptor);
    unlink(m_temporary.c_str());
    fail(error);
  }
}

void OutputFile::flush() {
  m_stream.flush();
  check();
}

void OutputFile::check() const {
  if (m_buffer->error() != 0) fail(m_buffer->error());
}

void OutputFile::finish() {
  flush();
  if (m_path.empty()) return;
  // A full quota or a failing disk may show only here, and a file renamed
  // into place before its data is on the disk may come back empty.
  if (!m_temporary.empty() && fsync(m_descriptor) != 0) fail(errno);
  const int closed = close(m_descriptor);
  m_descriptor = -1;
  if (closed != 0) fail(errno);
  if (m_temporary.empty()) return;
  if (rename(m_temporary.c_str(), m_target.c_str()) != 0) fail(errno);
  m_temporary.clear();
}
