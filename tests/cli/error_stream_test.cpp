// A message that cannot be written (standard error full, closed, or a pipe
// whose reader has gone) is lost, and nothing else changes: every command
// ends with the status it ends with when the message is read.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cli/cli_process.h"
#include "tests/cli/test_files.h"

namespace {

struct MessageCase {
  std::string name;
  std::vector<std::string> args;
  std::string input;
};

// Standard error set up as `how`; everything else as the case gives it.
CliSetup ErrorStream(const std::string& how, const std::string& input) {
  CliSetup setup;
  setup.input = input;
  if (how == "full") setup.errPath = "/dev/full";
  if (how == "closed") setup.errClosed = true;
  if (how == "reader gone") setup.errReaderGone = true;
  return setup;
}

TEST(ErrorStream, AMessageThatCannotBeWrittenChangesNoExitStatus) {
  const Folder folder("error_stream");
  const std::string results = "date,home_team,away_team,home_goals,away_goals\n"
                              "2023-01-01,A,B,1,0\n2023-01-02,B,A,2,1\n2023-01-03,A,B,0,1\n"
                              "2023-01-04,B,A,1,1\n2023-01-05,A,B,3,2\n2023-01-06,B,A,0,2\n";
  WriteFile(folder / "fixtures.csv", "home_team,away_team\nA,A\n");
  const std::string odds = "home,draw,away,home_goals,away_goals\n1.22,5.35,12.29,1,0\n1.22,x,12.29,1,0\n";
  const MessageCase cases[] = {
      {"a match that cannot be converted", {"3.1", "1.66", "5"}, ""},
      {"an unknown option", {"--bogus"}, ""},
      {"a batch row that fails", {"--batch", "-"}, odds},
      {"a batch input that is missing", {"--batch", folder / "missing.csv"}, ""},
      {"ratings of a missing file", {"ratings", folder / "missing.csv"}, ""},
      {"a ratings option refused", {"ratings", "-", "--xi", "-1"}, results},
      {"a fixture not priced", {"ratings", "-", "--fixtures", folder / "fixtures.csv"}, results},
      {"a backtest row skipped", {"backtest", "-"}, odds},
      {"a backtest option refused", {"backtest", "-", "--bogus"}, odds},
      {"odds refused", {"odds", "x"}, ""},
      {"an odds option refused", {"odds", "--bogus", "2"}, ""},
  };
  for (const MessageCase& c : cases) {
    SCOPED_TRACE(c.name);
    const CliResult heard = RunCli(c.args, c.input);
    ASSERT_NE(heard.err, "");
    ASSERT_NE(heard.status, 0);
    for (const std::string how : {"full", "closed", "reader gone"}) {
      SCOPED_TRACE(how);
      const CliResult lost = RunCli(c.args, ErrorStream(how, c.input));
      EXPECT_EQ(lost.status, heard.status);
      EXPECT_EQ(lost.out, heard.out);
    }
  }
}

}  // namespace
