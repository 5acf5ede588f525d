#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Files the end-to-end tests set up and read back.

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& content);
// A saved output of tests/cli/data, which the outputs of today are held to.
std::string Saved(const std::string& name);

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

// Makes `folder` the current folder for its lifetime, for runs given bare
// names ("f.out") and for children, who start in it.
class CurrentFolder {
 public:
  explicit CurrentFolder(const std::filesystem::path& folder);
  ~CurrentFolder();
  CurrentFolder(const CurrentFolder&) = delete;
  CurrentFolder& operator=(const CurrentFolder&) = delete;

 private:
  std::filesystem::path m_earlier;
};
