#include "cli/input_file.h"

#include <sys/stat.h>

#include "cli/output_file.h"

namespace {

bool IsStandardOutput(const std::string& path) { return path.empty() || path == "-"; }

}  // namespace

InputFile OpenInput(const std::string& path) {
  if (path == "-") return {stdin, [](std::FILE*) { return 0; }};
  return {std::fopen(path.c_str(), "rb"), std::fclose};
}

bool IsSameFile(std::FILE* in, const std::string& path) {
  struct stat input {}, output {};
  return !IsStandardOutput(path) && fstat(fileno(in), &input) == 0 && stat(path.c_str(), &output) == 0 &&
         input.st_dev == output.st_dev && input.st_ino == output.st_ino;
}

// Files that exist are compared by what they are; a path not made yet can
// only be compared by the file it would make, once "." and "..", the
// folders' links and its own (dangling) link are resolved. A device such as
// /dev/null takes two outputs without harm.
bool IsSameOutput(const std::string& a, const std::string& b) {
  if (IsStandardOutput(a) || IsStandardOutput(b)) return IsStandardOutput(a) && IsStandardOutput(b);
  struct stat first {}, second {};
  if (stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0) {
    return S_ISREG(first.st_mode) && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
  }
  return OutputTarget(a) == OutputTarget(b);
}

long long InputSize(std::FILE* in) {
  struct stat info {};
  if (fstat(fileno(in), &info) != 0 || !S_ISREG(info.st_mode)) return 0;
  return static_cast<long long>(info.st_size);
}
