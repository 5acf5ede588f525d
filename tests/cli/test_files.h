#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Files the end-to-end tests set up and read back.

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& content);

// A folder of the test's own, removed with everything in it at the end, so
// that what a run leaves in it (a temporary file, say) can be listed.
class Folder {
 public:
  explicit Folder(const std::string& name);
  ~Folder();
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;

  const std::filesystem::path& path() const { return m_path; }
  std::string operator/(const std::string& name) const { return (m_path / name).string(); }
  // The names of what is in it, sorted.
  std::vector<std::string> names() const;

 private:
  std::filesystem::path m_path;
};
