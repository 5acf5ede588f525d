/*
 * Handles whole files byte for byte and ties a scratch folder and the process's working folder to
 * the lifetimes of objects. A test that enters its own Folder declares the CurrentFolder after it.
 * Destruction then runs in reverse, leaving the folder before it is removed.
 */
#include "tests/cli/test_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, with no error.
std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

std::string Saved(const std::string& name) { return ReadFile(std::string(RARA_CLI_TEST_DATA) + "/" + name); }

void WriteFile(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

// The process id keeps two test programs run at once apart.
Folder::Folder(const std::string& name)
    : m_path(fs::path(testing::TempDir()) / (name + "_" + std::to_string(getpid()))) {
  // Clears what an earlier run with the same process id may have left.
  fs::remove_all(m_path);
  fs::create_directories(m_path);
}

Folder::~Folder() { fs::remove_all(m_path); }

std::vector<std::string> Folder::names() const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(m_path)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

CurrentFolder::CurrentFolder(const fs::path& folder) : m_earlier(fs::current_path()) { fs::current_path(folder); }

CurrentFolder::~CurrentFolder() { fs::current_path(m_earlier); }
