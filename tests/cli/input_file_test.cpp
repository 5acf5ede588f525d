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
  // A hard link shares no path text with a.csv, so the row that pairs them holds only if the files
  // on disk are compared, not their spellings.
  fs::create_hard_link(folder / "a.csv", folder / "hard.csv");
  fs::create_symlink(folder / "a.csv", folder / "soft.csv");
  // An empty name counts as the same output as "-". The folder has no sub, so sub/../new.csv must
  // match new.csv though part of its path does not exist. Writing to /dev/null twice is expected
  // to be no clash.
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
    // Asking in both orders matters where one side exists and the other does not, as with a.csv
    // and new.csv.
    EXPECT_EQ(IsSameOutput(row.b, row.a), row.same);
  }
}

// Bare names and links that point nowhere yet: each pair names one file
// that a write would make, however it is spelt.
TEST(InputFile, TwoSpellingsOfAFileNotMadeYet) {
  const Folder folder("rara_same_new_output");
  // The links and rows below use bare names, so this must come before them. Being declared after
  // folder, it is destroyed first.
  const CurrentFolder inFolder(folder.path());
  fs::create_directory("sub");
  fs::create_symlink("sub", "sublink");
  fs::create_symlink("target.csv", "dangling.csv");
  fs::create_symlink(folder / "target.csv", "absolute.csv");
  // Two hops: chain.csv leads to dangling.csv, which leads to target.csv, a file that is never
  // made.
  fs::create_symlink("dangling.csv", "chain.csv");
  fs::create_symlink("sub/inner.csv", "into_sub.csv");
  // Following either link leads back to the other, so the call must give up and answer false
  // rather than run on.
  fs::create_symlink("loop_b.csv", "loop_a.csv");
  fs::create_symlink("loop_a.csv", "loop_b.csv");
  const struct {
    std::string a, b;
    bool same;
  } rows[] = {
      {"f.out", "./f.out", true},
      {"f.out", folder / "f.out", true},
      {"f.out", "sub/../f.out", true},
      {"f.out", "sub/f.out", false},
      {"sub/new.csv", "sublink/new.csv", true},
      {"dangling.csv", "target.csv", true},
      {"absolute.csv", "./target.csv", true},
      {"chain.csv", "target.csv", true},
      {"into_sub.csv", "sublink/inner.csv", true},
      {"dangling.csv", "other.csv", false},
      {"loop_a.csv", "target.csv", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.a + " | " + row.b);
    EXPECT_EQ(IsSameOutput(row.a, row.b), row.same);
    EXPECT_EQ(IsSameOutput(row.b, row.a), row.same);
  }
}

}  // namespace
