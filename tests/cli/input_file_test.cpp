// Whether two outputs would land in one place, by the names a user gives.

#include <gtest/gtest.h>

#include <filesystem>

#include "cli/input_file.h"
#include "tests/cli/test_files.h"

namespace {

namespace fs = std::filesystem;

TEST(InputFile, TwoOutputsInOnePlace) {
  const Folder folder("rara_same_output");
  WriteFile(folder / "a.csv", "a\n");
  WriteFile(folder / "b.csv", "b\n");
  fs::create_hard_link(folder / "a.csv", folder / "hard.csv");
  fs::create_symlink(folder / "a.csv", folder / "soft.csv");
  const struct {
    std::string a, b;
    bool same;
  } rows[] = {
      {"", "-", true},
      {"-", "-", true},
      {"", folder / "a.csv", false},
      {folder / "a.csv", folder / "a.csv", true},
      {folder / "a.csv", folder / "./a.csv", true},
      {folder / "a.csv", folder / "hard.csv", true},
      {folder / "a.csv", folder / "soft.csv", true},
      {folder / "a.csv", folder / "b.csv", false},
      {folder / "new.csv", folder / "sub/../new.csv", true},
      {folder / "new.csv", folder / "new.html", false},
      {folder / "a.csv", folder / "new.csv", false},
      {"/dev/null", "/dev/null", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.a + " | " + row.b);
    EXPECT_EQ(IsSameOutput(row.a, row.b), row.same);
    EXPECT_EQ(IsSameOutput(row.b, row.a), row.same);
  }
}

}  // namespace
