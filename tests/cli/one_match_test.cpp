/*
 * Runs the command-line program on one match and checks its output, error text and exit status
 * from the outside. The tests split by status: 0 for a finished run, compared with InitialText or
 * saved files; 1 for odds or water that cannot be computed with, where the part already worked out
 * is still printed; 2 for wrong usage and for failed writes. CliSetup changes what surrounds the
 * process, such as its input or where its output goes. Several tests cut InitialText by position,
 * so its line order matters to them as well.
 */
#include <gtest/gtest.h>

#include <bit>
#include <fstream>
#include <sstream>
#include <tuple>

#include <nlohmann/json.hpp>

#include "tests/cli/cli_process.h"
#include "tests/cli/test_files.h"

namespace {

// The window's initial inputs; their report is worked out by hand from the
// engine's rules, independently of this program.
const std::vector<std::string> InitialOdds = {"1.22", "5.35", "12.29"};

const std::vector<std::string> InitialText = {
    "反还率：92%",
    "主胜率：75%",
    "平胜率：17%",
    "客胜率：7%",
    "------------------亚洲盘口---------------------------  ",
    "序号     主水               盘口               客水  ",
    "  1           1.94              -1.5                1.96",
    "  2           2.19              -1.5/2                1.71",
    "  3           1.66              -1/1.5                2.24",
    "------------------大小球盘口---------------------------  ",
    "序号     主水               盘口               客水  ",
    "  1           1.97              2.5                1.93",
    "  2           1.7              2/2.5                2.2",
    "  3           2.22              2.5/3                1.68",
};

TEST(OneMatch, InitialInputsPrintTheRatesAndTheTenReportLines) {
  const CliResult result = RunCli(InitialOdds);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(Lines(result.out), InitialText);
}

TEST(OneMatch, DefaultsAreTheWindowsInitialPrecisionAndWater) {
  // Spells the defaults out and compares two runs, so a changed default shows here even if the
  // expected text is changed along with it.
  EXPECT_EQ(RunCli(With({"-p", "3", "-w", "3.9"}, InitialOdds)).out, RunCli(InitialOdds).out);
}

TEST(OneMatch, DetailAddsFitExpectationsAndRankedLinesAroundTheSameReport) {
  const CliResult result = RunCli(With({"--detail"}, InitialOdds));
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, Saved("initial_detail.txt"));
}

TEST(OneMatch, JsonCarriesTheNumbersBehindTheReport) {
  const CliResult result = RunCli(With({"--format", "json"}, InitialOdds));
  ASSERT_EQ(result.status, 0);
  // The whole text is compared byte for byte, layout included. The checks that follow name single
  // values, so a failure tells which number moved, and they still hold the values in place when
  // the saved file is renewed.
  EXPECT_EQ(result.out, Saved("initial.json"));
  const auto json = nlohmann::json::parse(result.out);
  // Odds and water come back as the texts that were given, while the precision is a number.
  EXPECT_EQ(json["input"]["home"], "1.22");
  EXPECT_EQ(json["input"]["precision"], 3);
  EXPECT_EQ(json["input"]["water"], "3.9");
  // The return rate and probabilities of these odds, bit for bit.
  EXPECT_EQ(std::bit_cast<std::uint64_t>(json["return_rate"].get<double>()),
            std::bit_cast<std::uint64_t>(0.9191556771163358));
  EXPECT_EQ(std::bit_cast<std::uint64_t>(json["probabilities"]["draw"].get<double>()),
            std::bit_cast<std::uint64_t>(0.17180479946099736));
  // dump gives the number as JSON writes it, so this also rules out a tail of digits such as
  // 2.1400000000000001.
  EXPECT_EQ(json["expectations"]["home"].dump(), "2.14");
  EXPECT_EQ(json["expectations"]["away"].dump(), "0.51");
  // Skips the four rate lines, which JSON carries as numbers instead.
  EXPECT_EQ(json["report"], std::vector<std::string>(InitialText.begin() + 4, InitialText.end()));
  EXPECT_TRUE(json["error"].is_null());
  EXPECT_FALSE(json.contains("fit"));
}

// Every ranked line is there; the three reported ones carry the prices the
// report printed, and those add up to the water within the rounding. The
// sides are named as each market names them.
TEST(OneMatch, JsonRanksBothMarketsAndScalesTheTopThree) {
  const auto json = nlohmann::json::parse(RunCli(With({"--format", "json"}, InitialOdds)).out);
  for (const auto& [market, first, second] :
       {std::tuple{"handicap", "home", "away"}, std::tuple{"total", "over", "under"}}) {
    SCOPED_TRACE(market);
    const std::string scaledFirst = std::string("scaled_") + first, scaledSecond = std::string("scaled_") + second;
    const auto& rows = json[market];
    ASSERT_EQ(rows.size(), 9u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      // Rows are ranked by how even their two sides are. Fair prices 1/p and 1/(1 - p) add up to 4
      // at p = 0.5 and to more elsewhere, 2.5 + 1.67 = 4.17 at p = 0.4, so 4 is the floor for the
      // first row and each later row must not fall below the one before.
      EXPECT_GE(rows[i]["sum"].get<double>(), i > 0 ? rows[i - 1]["sum"].get<double>() : 4.0);
      EXPECT_NEAR(rows[i]["sum"].get<double>(), rows[i][first].get<double>() + rows[i][second].get<double>(), 1e-12);
      EXPECT_EQ(rows[i][scaledFirst].is_null(), i >= 3);
      if (i < 3) {
        // Both prices are rounded to two decimals, each off by up to 0.005, so their sum may miss
        // 3.9 by 0.01; the rest of the tolerance is for binary fractions.
        EXPECT_NEAR(rows[i][scaledFirst].get<double>() + rows[i][scaledSecond].get<double>(), 3.9, 0.0101);
      }
    }
  }
  EXPECT_EQ(json["handicap"][1]["line"], "-1.5/2");
  // A split line's value is the midpoint of its two halves: -1.5/2 stands for -1.5 and -2, which
  // gives -1.75.
  EXPECT_EQ(json["handicap"][1]["value"], -1.75);
  EXPECT_EQ(json["handicap"][1]["scaled_home"].dump(), "2.19");
  EXPECT_EQ(json["total"][1]["value"], 2.25);
  EXPECT_EQ(json["total"][2]["scaled_under"].dump(), "1.68");
  EXPECT_FALSE(json["total"][0].contains("home"));
}

TEST(OneMatch, JsonDetailListsTheFitLevels) {
  const auto json = nlohmann::json::parse(RunCli(With({"--format", "json", "--detail"}, InitialOdds)).out);
  // An ASSERT, because the checks below index up to level 3.
  ASSERT_EQ(json["fit"].size(), 4u);  // levels 0 to 3, each passed at once
  EXPECT_EQ(json["fit"][0]["grid"], 11);
  EXPECT_EQ(json["fit"][3]["step"].dump(), "0.001");
  EXPECT_EQ(json["fit"][2]["centre"]["home"].dump(), "2.14");
}

TEST(OneMatch, JsonOfAFailedRunKeepsWhatWasDeliveredAndTheMessage) {
  // The water is not needed until the ranked prices are scaled to it. A bad one therefore leaves
  // the expectations and the ranked rows in place, with null scaled prices, and a report of two
  // lines: the handicap heading and its column titles.
  const CliResult result = RunCli(With({"--format", "json", "-w", "x"}, InitialOdds));
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "rara-cli: error: 'x' is not a valid floating point value.\n");
  const auto json = nlohmann::json::parse(result.out);
  EXPECT_EQ(json["error"], "'x' is not a valid floating point value.");
  EXPECT_EQ(json["report"].size(), 2u);
  EXPECT_EQ(json["expectations"]["home"].dump(), "2.14");
  EXPECT_TRUE(json["handicap"][0]["scaled_home"].is_null());
}

// A failed run prints what it delivered, then the window's message.
struct FailureCase {
  std::vector<std::string> args;
  // At most the size of InitialText, since the test adds it to begin().
  std::size_t linesOut;  // how many lines of the initial output come first
  std::string err;
};

TEST(OneMatch, FailedRunsExitWithOneAfterWhatWasDelivered) {
  const std::string bad = "' is not a valid floating point value.\n";
  // Bad odds fail before the first line, so nothing is printed. Bad water fails after six lines:
  // the four rates, the handicap heading and the column titles. In the row 2, -4, -4 the
  // reciprocals 0.5 - 0.25 - 0.25 make 0, which the return rate would divide by. 1e400 is a
  // well-formed number, but beyond the range of a double, so it has a message of its own.
  const std::vector<FailureCase> cases = {
      {{"abc", "5.35", "12.29"}, 0, "'abc" + bad},
      {{"", "5.35", "12.29"}, 0, "'" + bad},
      {{"1.22", "0", "12.29"}, 0, "Floating point division by zero.\n"},
      {{"2", "-4", "-4"}, 0, "Floating point division by zero.\n"},  // reciprocals cancel out
      {{"--", "-abc", "5.35", "12.29"}, 0, "'-abc" + bad},
      {{"1.22", "5.35", "12.29", "-w", "x"}, 6, "'x" + bad},
      {{"1.22", "5.35", "12.29", "-w", "1e400"}, 6, "Floating point overflow.\n"},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const CliResult result = RunCli(c.args);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(Lines(result.out), std::vector<std::string>(InitialText.begin(), InitialText.begin() + c.linesOut));
    EXPECT_EQ(result.err, "rara-cli: error: " + c.err);
  }
}

TEST(OneMatch, NegativeOddsAreTextsNotOptions) {
  // Reciprocals 1/2 - 1/4 + 1 are fine: the run completes.
  EXPECT_EQ(RunCli({"2", "-4", "1"}).status, 0);
  // A text such as -.5 needs the "--" before it; the usage cases below show it refused without.
  EXPECT_EQ(RunCli({"--", "-.5", "2", "3"}).status, 0);
}

struct UsageCase {
  std::vector<std::string> args;
  std::string message;  // a part of the one error line
};

TEST(OneMatch, WrongUsageExitsWithTwoAndNamesTheProblem) {
  // Both ends of the ranges are tried from outside, such as 2 and 8 for a precision from 3 to 7.
  // The job count of twenty nines does not fit in 64 bits and must be refused, not wrapped round
  // to some smaller number. The paths under /nonexistent rely on that directory being absent.
  const std::vector<UsageCase> cases = {
      {{"1", "2"}, "expected three odds HOME DRAW AWAY, got 2"},
      {{"1", "2", "3", "4"}, "got 4"},
      {{"-p", "8", "1", "2", "3"}, "--precision must be a whole number from 3 to 7, not '8'"},
      {{"-p", "2", "1", "2", "3"}, "not '2'"},
      {{"-p", "3.5", "1", "2", "3"}, "not '3.5'"},
      {{"-p", "", "1", "2", "3"}, "not ''"},
      {{"-j", "0", "--batch", "-"}, "--jobs must be a whole number from 1 to 256, not '0'"},
      {{"-j", "1000", "--batch", "-"}, "--jobs must be a whole number from 1 to 256, not '1000'"},
      {{"-j", "99999999999999999999", "--batch", "-"}, "not '99999999999999999999'"},
      {{"--format", "xml", "1", "2", "3"}, "--format must be text, json, csv or jsonl"},
      {{"--format", "csv", "1", "2", "3"}, "--format csv needs --batch"},
      {{"--format", "json", "--batch", "-"}, "--format json is for one match"},
      {{"--detail", "--batch", "-"}, "--detail does not fit in --format csv"},
      {{"--batch", "-", "1", "2", "3"}, "--batch takes its odds from the file"},
      {{"--columns", "a,b,c", "1", "2", "3"}, "--columns needs --batch"},
      {{"--columns", "a,b", "--batch", "-"}, "--columns needs three names HOME,DRAW,AWAY, not 'a,b'"},
      {{"--columns", "a,,c", "--batch", "-"}, "not 'a,,c'"},
      {{"--bogus", "1", "2", "3"}, "--bogus"},
      {{"2", "-.5", "3"}, "put '--' before odds texts such as -.5"},
      {{"--batch", "/nonexistent/rara.csv"}, "cannot read /nonexistent/rara.csv: No such file or directory"},
      {{"-o", "/nonexistent/out.txt", "1", "2", "3"}, "cannot write /nonexistent/out.txt"},
  };
  for (const UsageCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const CliResult result = RunCli(c.args);
    EXPECT_EQ(result.status, 2);
    // Wrong usage is found before any result is written, so a script reading the output gets
    // nothing from such a run.
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(result.err.starts_with("rara-cli: error: ")) << result.err;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
  }
}

TEST(OneMatch, HelpGoesToStandardOutput) {
  const CliResult result = RunCli({"--help"});
  EXPECT_EQ(result.status, 0);
  EXPECT_NE(result.out.find("--batch"), std::string::npos);
  EXPECT_EQ(result.err, "");
}

// Moves on by one character after a match, so overlapping matches count too: "aa" is found twice
// in "aaa".
std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// One usage section for both modes, examples, where the columns are named,
// and every exit status a script may see.
TEST(OneMatch, HelpIsOneTextWithUsageExamplesAndEveryExitStatus) {
  const std::string help = RunCli({"--help"}).out;
  EXPECT_EQ(Count(help, "Usage"), 1u) << help;
  EXPECT_EQ(Count(help, "rara-cli [OPTIONS]"), 2u) << help;
  // The exit codes are searched with the line break and indent before them, so a digit elsewhere
  // in the help cannot pass for one.
  for (const char* part : {"rara-cli [OPTIONS] HOME DRAW AWAY", "rara-cli [OPTIONS] --batch FILE|-", "Examples:\n",
                           "\n  rara-cli 1.22 5.35 12.29\n", "README.md", "--no-progress", "-q,--quiet",
                           "-V,--version", "Exit status:\n", "\n  0    ", "\n  1    ", "\n  2    ", "\n  130  ",
                           "\n  143  "}) {
    EXPECT_NE(help.find(part), std::string::npos) << part;
  }
  EXPECT_TRUE(help.ends_with("\n")) << help.substr(help.size() - 40);
}

TEST(OneMatch, ShortVersionOptionIsTheLongOne) {
  const CliResult result = RunCli({"-V"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "rara-cli 0.1\n");
  EXPECT_EQ(result.out, RunCli({"--version"}).out);
}

TEST(OneMatch, OutputDashIsStandardOutput) {
  // A file left by an earlier run would fail the last check even when this run wrote none.
  std::remove("-");
  const CliResult result = RunCli(With({"-o", "-"}, InitialOdds));
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(Lines(result.out), InitialText);
  EXPECT_FALSE(std::ifstream("-").is_open()) << "a file named '-' was written";
}

CliSetup OutTo(const std::string& path) {
  CliSetup setup;
  setup.outPath = path;
  return setup;
}

CliSetup OutClosed() {
  CliSetup setup;
  setup.outClosed = true;
  return setup;
}

struct WriteFailure {
  std::string name;
  std::vector<std::string> args;
  CliSetup setup;
  std::string err;
};

// Whatever is written, wherever: a write that fails is an error, never 0.
TEST(OneMatch, FailedWritesExitWithTwoAndSayWhy) {
  // On Linux /dev/full opens normally and fails each write with "No space left on device", so the
  // error appears while writing and not on opening. A closed standard output gives "Bad file
  // descriptor" instead.
  const std::string full = "cannot write standard output: No space left on device";
  CliSetup batchClosed = OutClosed();
  batchClosed.input = "home,draw,away\n1.22,5.35,12.29\n";
  const std::vector<WriteFailure> cases = {
      {"text to a full disk", InitialOdds, OutTo("/dev/full"), full},
      {"-o a full disk", With({"-o", "/dev/full"}, InitialOdds), {}, "cannot write /dev/full: No space left on device"},
      {"standard output closed", InitialOdds, OutClosed(), "cannot write standard output: Bad file descriptor"},
      {"json to a full disk", With({"--format", "json"}, InitialOdds), OutTo("/dev/full"), full},
      {"a failed run's text to a full disk", With({"-w", "x"}, InitialOdds), OutTo("/dev/full"), full},
      {"help to a full disk", {"--help"}, OutTo("/dev/full"), full},
      {"version to a full disk", {"--version"}, OutTo("/dev/full"), full},
      {"version with standard output closed", {"-V"}, OutClosed(), "cannot write standard output: Bad file descriptor"},
      {"a batch with standard output closed", {"--batch", "-"}, batchClosed,
       "cannot write standard output: Bad file descriptor"},
  };
  for (const WriteFailure& c : cases) {
    SCOPED_TRACE(c.name);
    const CliResult result = RunCli(c.args, c.setup);
    // The row with the bad water would exit with 1 by itself; the failed write takes precedence.
    EXPECT_EQ(result.status, 2);
    // Compares the end alone, since other messages may come first, such as that of the failed run.
    EXPECT_TRUE(result.err.ends_with("rara-cli: error: " + c.err + "\n")) << result.err;
  }
}

// `rara-cli ... | head`: once the reader has gone, every mode ends with the
// status of a failed write, not killed by SIGPIPE, and says nothing more,
// since the reader already has what it wanted.
TEST(OneMatch, OutputPipeWithoutReaderEndsWithTwoQuietly) {
  // One table serves both modes that read standard input: the goals columns are there for the
  // backtest, which needs results.
  const std::string rows = "home,draw,away,home_goals,away_goals\n1.22,5.35,12.29,1,0\n2,3.4,3.6,0,0\n";
  const struct {
    std::string name;
    std::vector<std::string> args;
  } cases[] = {
      {"one match", InitialOdds},
      {"one match as json", With({"--format", "json"}, InitialOdds)},
      {"a batch", {"--batch", "-"}},
      {"a backtest", {"backtest", "-"}},
      {"help", {"--help"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CliSetup setup;
    setup.outReaderGone = true;
    setup.input = rows;
    const CliResult result = RunCli(c.args, setup);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "");
  }
}

struct EchoCase {
  std::string odds, shown;  // the home odds text, and how the message shows it
};

// A text the user gave comes back in the message with its control bytes
// escaped, so it cannot recolour or move about the terminal, as batch
// summaries show them.
TEST(OneMatch, EchoedTextsShowControlBytesEscaped) {
  // The fourth text is two literals because a hex escape takes in every hex digit that follows:
  // "\x9b2J" would read the 2 as part of the escape. Ordinary UTF-8 such as the last row must come
  // through unchanged, so bytes above 0x7F cannot simply all be escaped.
  const EchoCase cases[] = {
      {"\x1b[31m", "\\x1B[31m"},
      {"1.2\n", "1.2\\x0A"},
      {"\x7f", "\\x7F"},
      {"\xc2\x9b" "2J", "\\xC2\\x9B2J"},  // U+009B, the one-character ESC [
      {"\xff\xfe", "\\xFF\\xFE"},          // no UTF-8
      {"主胜", "主胜"},
  };
  for (const EchoCase& c : cases) {
    SCOPED_TRACE(c.shown);
    const CliResult result = RunCli({c.odds, "5.35", "12.29"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "rara-cli: error: '" + c.shown + "' is not a valid floating point value.\n");
  }
}

// A long text is cut to its start and its end, with its length between, so
// that what is wrong with it stays on the screen.
TEST(OneMatch, EchoedLongTextsAreCutWithTheirLength) {
  const std::string odds = std::string(5000, '7') + "x";
  const CliResult result = RunCli({odds, "5.35", "12.29"});
  EXPECT_EQ(result.status, 1);
  // The length shown is that of the whole message, not of the odds: 5001 bytes of text and 39
  // around it make 5040.
  const std::size_t messageBytes = odds.size() + std::string("'' is not a valid floating point value.").size();
  EXPECT_TRUE(result.err.starts_with("rara-cli: error: '777")) << result.err;
  EXPECT_NE(result.err.find("7...[" + std::to_string(messageBytes) + " bytes]...7"), std::string::npos) << result.err;
  EXPECT_TRUE(result.err.ends_with("7x' is not a valid floating point value.\n")) << result.err;
  // Bounds the whole line, prefix included, so the cut has to drop most of the 5040 bytes.
  EXPECT_LT(result.err.size(), 250u);
}

TEST(OneMatch, OutputOptionWritesTheFileInstead) {
  const std::string path = testing::TempDir() + "rara_one_match.txt";
  const CliResult result = RunCli(With({"-o", path}, InitialOdds));
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "");
  // If the file was not written, the text stays empty and the comparison below fails.
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  EXPECT_EQ(Lines(text.str()), InitialText);
  std::remove(path.c_str());
}

}  // namespace
