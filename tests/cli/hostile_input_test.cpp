// Batches fed what a hostile or careless user gives rara-cli: files that are
// no CSV, a line of 100 MB, a million rows, quotes that span lines or never
// close, columns named twice, outputs that cannot be written, and Ctrl+C in
// the middle. Each ends with its own message and exit status, and every row
// that comes out comes out whole and in order.

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include <fmt/format.h>

#include "tests/cli/cli_process.h"

namespace {

// The sanitizers slow every row down and hold freed memory back on purpose,
// so there the long inputs are shorter and memory is not measured.
#ifdef RARA_SANITIZE
constexpr bool Sanitized = true;
#else
constexpr bool Sanitized = false;
#endif

constexpr long MemoryLimitKilobytes = 50 * 1024;

const std::string NoResults(30, ',');

std::string TempPath(const std::string& name) { return testing::TempDir() + name; }

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Writes a file a piece at a time, so that the test never holds a large
// input in memory (a child forked then would count it as its own).
void WriteFile(const std::string& path, long long pieces, const std::function<std::string(long long)>& piece) {
  std::ofstream file(path, std::ios::binary);
  for (long long i = 0; i < pieces; ++i) file << piece(i);
}

void WriteFile(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

struct RefusedInput {
  std::string name, input, err;
  std::vector<std::string> extraArgs = {};
};

TEST(HostileBatch, InputThatIsNoUsableCsvStopsBeforeAnyRow) {
  std::string bytes(512, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i);
  std::string wideHeader;
  for (int i = 1; i <= 25; ++i) {
    wideHeader += 'c';
    wideHeader += std::to_string(i);
    wideHeader += i < 25 ? ',' : '\n';
  }
  const RefusedInput cases[] = {
      {"every byte", bytes, "not CSV text: the header line holds the control byte 0x00"},
      {"a gzip file", "\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03home,draw", "not CSV text: the header line holds the control byte 0x1F"},
      {"an empty file", "", "no header line"},
      {"blank lines only", "\n\r\n\n", "no header line"},
      {"a name with a line break", "\"ho\nme\",draw,away\n", "no column 'home' (the columns are: ho\\x0Ame, draw, away)"},
      {"many columns", wideHeader, "no column 'home' (the columns are: c1, c2, c3, c4, c5, c6, c7, c8, c9, c10, "
                                   "c11, c12, c13, c14, c15, c16, c17, c18, c19, c20, and 5 more)"},
      {"odds column twice", "home,draw,away, HOME\n1,2,3,4\n", "column 'home' is named twice: fields 1 and 4"},
      {"water column twice", "Water,home,draw,away,water\n", "column 'water' is named twice: fields 1 and 5"},
      {"other column twice in JSON Lines", "home,draw,away,note,note\n",
       "column 'note' is named twice; --format jsonl needs distinct names", {"--format", "jsonl"}},
  };
  const std::string path = TempPath("rara_refused.csv");
  for (const RefusedInput& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(path, c.input);
    std::vector<std::string> args = {"--batch", path};
    args.insert(args.end(), c.extraArgs.begin(), c.extraArgs.end());
    const CliResult result = RunCli(args);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "rara-cli: error: " + path + ": " + c.err + "\n");
  }
  std::remove(path.c_str());
}

// Other columns named twice are only carried along, so CSV output keeps both.
TEST(HostileBatch, OtherColumnsNamedTwiceStayInCsv) {
  const CliResult result = RunCli({"--batch", "-"}, "note,home,draw,away,note\na,x,3,3,b\n");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(Lines(result.out).at(1), "a,x,3,3,b," + NoResults + "'x' is not a valid floating point value.");
}

// Bytes that are no text in the cells of a good file: each row still gets
// its line with its bytes unchanged, and the summary on the terminal shows
// control bytes as escapes.
TEST(HostileBatch, BinaryCellsKeepTheirRowsAndAreShownEscaped) {
  const std::string row1("\x00\x01,\xff\xfe,3", 7), row2 = "\"\x1b[31m\",2,3";
  const CliResult result = RunCli({"--batch", "-"}, "home,draw,away\n" + row1 + "\n" + row2 + "\n");
  EXPECT_EQ(result.status, 1);
  const std::vector<std::string> lines = Lines(result.out);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], row1 + "," + NoResults + std::string("'\0\1", 3) + "' is not a valid floating point value.");
  EXPECT_EQ(lines[2], "\x1b[31m,2,3," + NoResults + "'\x1b[31m' is not a valid floating point value.");
  EXPECT_EQ(result.err,
            "rara-cli: 2 of 2 rows failed:\n"
            "         1  '\\x00\\x01' is not a valid floating point value.\n"
            "         1  '\\x1B[31m' is not a valid floating point value.\n");
}

TEST(HostileBatch, QuotedCellsSpanLinesAndComeOutQuotedAgain) {
  const std::string input =
      "home,draw,away,\"note\r\non two lines\"\n"
      "\"1.22\",\"5.35\",\"12.29\",\"a\nb\"\n"
      "\"1.22\n\",5.35,12.29,\"\"\"quoted\"\"\"\n";
  const CliResult good = RunCli({"--batch", "-"}, "home,draw,away\n1.22,5.35,12.29\n");
  const std::string results = Lines(good.out).at(1).substr(std::string("1.22,5.35,12.29,").size());
  const CliResult result = RunCli({"--batch", "-"}, input);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out.substr(0, result.out.find('\n', result.out.find("two lines"))),
            "home,draw,away,\"note\r\non two lines\",return_rate,p_home,p_draw,p_away,exp_home,exp_away,"
            "ah1_line,ah1_value,ah1_home,ah1_away,ah2_line,ah2_value,ah2_home,ah2_away,"
            "ah3_line,ah3_value,ah3_home,ah3_away,ou1_line,ou1_value,ou1_over,ou1_under,"
            "ou2_line,ou2_value,ou2_over,ou2_under,ou3_line,ou3_value,ou3_over,ou3_under,error");
  EXPECT_NE(result.out.find("\n1.22,5.35,12.29,\"a\nb\"," + results + "\n"), std::string::npos) << result.out;
  EXPECT_TRUE(result.out.ends_with("\n\"1.22\n\",5.35,12.29,\"\"\"quoted\"\"\"," + NoResults +
                                   "\"'1.22\n' is not a valid floating point value.\"\n"))
      << result.out;
  EXPECT_EQ(result.err, "rara-cli: 1 of 2 rows failed:\n         1  '1.22\\x0A' is not a valid floating point value.\n");
}

// A quote that never closes takes every later line into one cell. The row
// is written (nothing is lost), but the batch does not pass for a success.
TEST(HostileBatch, QuoteLeftOpenIsReportedWithItsRow) {
  const CliResult result = RunCli({"--batch", "-"}, "home,draw,away,note\n1.22,5.35,12.29,ok\n2,3,4,\"open\n2,3,4,x\n");
  EXPECT_EQ(result.status, 2);
  const std::vector<std::string> lines = Lines(result.out);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_TRUE(lines[2].starts_with("2,3,4,\"open")) << lines[2];
  EXPECT_EQ(lines[3], "2,3,4,x");
  EXPECT_EQ(result.err,
            "rara-cli: error: standard input: row 2 opens a quote that is never closed; its last field holds the "
            "rest of the input\n");
}

struct HugeLine {
  std::string name;
  std::string head;          // the start of the third data row
  long long pieces;          // of a megabyte each
  std::string piece;
};

// The row that passes the limit stops the batch; the rows before it are
// written, and memory stays small while the rest is never held.
TEST(HostileBatch, HundredMegabyteLineStopsAtItsRow) {
  const std::string path = TempPath("rara_huge_line.csv");
  const std::string oneMegabyte(1 << 20, 'x'), commas(1 << 20, ',');
  const long long megabytes = Sanitized ? 4 : 100;
  const HugeLine cases[] = {
      {"one field", "1.22,5.35,", megabytes, oneMegabyte},
      {"empty fields", "1.22", megabytes, commas},
      {"a quote left open", "1.22,5.35,\"12.29\n", 3, "1.22,5.35,12.29\n" + std::string((1 << 20) - 16, ' ')},
  };
  const CliResult good = RunCli({"--batch", "-"}, "home,draw,away\n1.22,5.35,12.29\n2.1,3.4,3.6\n");
  ASSERT_EQ(good.status, 0);
  for (const HugeLine& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(path, c.pieces + 2, [&](long long i) -> std::string {
      if (i == 0) return "home,draw,away\n1.22,5.35,12.29\n2.1,3.4,3.6\n" + c.head;
      return i <= c.pieces ? c.piece : "\n2.1,3.4,3.6\n";
    });
    const CliResult result = RunCli({"--batch", path});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, good.out);
    EXPECT_EQ(result.err, "rara-cli: error: " + path +
                              ": row 3 is longer than 1 MiB (a quote left open?); stopped there\n");
    if (!Sanitized) {
      EXPECT_LT(result.peakKilobytes, MemoryLimitKilobytes);
    }
  }
  std::remove(path.c_str());
}

// Row i of a long input: real odds every thousandth row, an empty home odds
// every tenth, and otherwise a row of one field. Rows that fail convert in
// microseconds, so a million of them take seconds.
std::string LongInputRow(long long i) {
  if (i % 1000 == 0) return std::to_string(i) + ",2.1,3.4,3.6\n";
  if (i % 10 == 0) return std::to_string(i) + ",,3,3\n";
  return std::to_string(i) + "\n";
}

// A million rows stream through in bounded memory, each in its place, while
// the progress bar goes to the terminal and never into the output.
TEST(HostileBatch, MillionRowsStreamInOrderWithProgressOnTheTerminal) {
  const long long rows = Sanitized ? 100'000 : 1'000'000;
  const std::string in = TempPath("rara_million.csv"), out = TempPath("rara_million_out.csv");
  WriteFile(in, rows + 1, [](long long i) { return i == 0 ? std::string("id,home,draw,away\n") : LongInputRow(i - 1); });
  // The output line of each kind of row, from a batch of one of each.
  const CliResult kinds = RunCli({"--batch", "-"}, "id,home,draw,away\n" + LongInputRow(0) + LongInputRow(10) + LongInputRow(1));
  const std::vector<std::string> kindLines = Lines(kinds.out);
  ASSERT_EQ(kindLines.size(), 4u);

  CliSetup setup;
  setup.errOnTerminal = true;
  const CliResult result = RunCli({"--batch", in, "-o", out, "-j", "2"}, setup);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");
  if (!Sanitized) {
      EXPECT_LT(result.peakKilobytes, MemoryLimitKilobytes);
    }
  EXPECT_NE(result.err.find(" rows/s"), std::string::npos);
  // A terminal may show "\n" as "\r\n".
  std::string said = result.err;
  std::erase(said, '\r');
  const long long realRows = rows / 1000, emptyRows = rows / 10 - realRows;
  EXPECT_TRUE(said.ends_with(fmt::format("rara-cli: {} of {} rows failed:\n"
                                               "  {:>8}  the row has 1 fields where the header has 4\n"
                                               "  {:>8}  '' is not a valid floating point value.\n",
                                               rows - realRows, rows, rows - realRows - emptyRows, emptyRows)))
      << said.substr(said.size() - std::min<std::size_t>(said.size(), 300));

  std::ifstream written(out, std::ios::binary);
  std::string line;
  ASSERT_TRUE(std::getline(written, line));
  ASSERT_EQ(line, kindLines[0]);
  for (long long i = 0; i < rows; ++i) {
    ASSERT_TRUE(std::getline(written, line)) << "row " << i << " is missing";
    const std::string& kind = kindLines[i % 1000 == 0 ? 1 : i % 10 == 0 ? 2 : 3];
    const std::string id = std::to_string(i);
    ASSERT_EQ(line, id + kind.substr(kind.find(',') == std::string::npos ? kind.size() : kind.find(',')))
        << "row " << i;
  }
  EXPECT_FALSE(std::getline(written, line)) << line;
  std::remove(in.c_str());
  std::remove(out.c_str());
}

struct OutputCase {
  std::string name, path, err;
};

// Nothing is read before the output is open, so a bad output costs no work;
// an output that fails while being written says why.
TEST(HostileBatch, OutputThatCannotBeWrittenExitsWithTwo) {
  const std::string readOnly = TempPath("rara_read_only.csv");
  WriteFile(readOnly, "kept\n");
  chmod(readOnly.c_str(), 0444);
  // Root may write any file; run as nobody there, so the mode counts.
  const passwd* nobody = getpwnam("nobody");
  ASSERT_TRUE(geteuid() != 0 || nobody) << "no user 'nobody' to run as";
  CliSetup setup;
  setup.input = "home,draw,away\n1.22,5.35,12.29\n";
  setup.user = geteuid() == 0 ? nobody->pw_uid : 0;

  const OutputCase cases[] = {
      {"folder missing", "/nonexistent/rara/out.csv", "cannot write /nonexistent/rara/out.csv: No such file or directory"},
      {"read-only file", readOnly, "cannot write " + readOnly + ": Permission denied"},
      {"disk full", "/dev/full", "cannot write /dev/full: No space left on device"},
  };
  for (const OutputCase& c : cases) {
    SCOPED_TRACE(c.name);
    const CliResult result = RunCli({"--batch", "-", "-o", c.path}, setup);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "rara-cli: error: " + c.err + "\n");
  }
  EXPECT_EQ(ReadFile(readOnly), "kept\n");
  std::remove(readOnly.c_str());
}

// The files rara-cli writes an output to `path` under until the run ends:
// ".NAME.XXXXXX" beside it. One that a killed test left behind is removed.
std::vector<std::filesystem::path> Temporaries(const std::string& path) {
  const std::filesystem::path target(path);
  const std::string prefix = "." + target.filename().string() + ".";
  std::vector<std::filesystem::path> found;
  for (const auto& entry : std::filesystem::directory_iterator(target.parent_path())) {
    if (entry.path().filename().string().starts_with(prefix)) found.push_back(entry.path());
  }
  return found;
}

std::size_t WrittenSize(const std::string& path) {
  const auto temporaries = Temporaries(path);
  struct stat info {};
  return temporaries.size() == 1 && stat(temporaries[0].c_str(), &info) == 0 ? static_cast<std::size_t>(info.st_size)
                                                                              : 0;
}

// Rows of real odds, each taking a fraction of a millisecond, so a batch of
// them is still running when the signal comes.
std::string SlowRow(long long i) {
  const double home = 0.15 + (i % 55) * 0.01, draw = 0.22 + (i % 7) * 0.01, away = 1 - home - draw;
  char row[96];
  std::snprintf(row, sizeof row, "%lld,%.2f,%.2f,%.2f\n", i, 1 / (home * 1.06), 1 / (draw * 1.06), 1 / (away * 1.06));
  return row;
}

// Ctrl+C (or SIGTERM) in the middle of a batch: the output is the header
// and whole rows, exactly the start of what the whole batch writes.
TEST(HostileBatch, InterruptedBatchLeavesAPrefixOfWholeRows) {
  const long long rows = 200'000;
  const std::string in = TempPath("rara_slow.csv"), out = TempPath("rara_slow_out.csv");
  WriteFile(in, rows + 1, [](long long i) { return i == 0 ? std::string("id,home,draw,away\n") : SlowRow(i - 1); });
  for (const auto& [signal, status] : {std::pair{SIGINT, 130}, std::pair{SIGTERM, 143}}) {
    SCOPED_TRACE(signal);
    std::remove(out.c_str());
    for (const auto& left : Temporaries(out)) std::filesystem::remove(left);
    BackgroundCli cli({"--batch", in, "-o", out, "-j", "2"});
    // Some rows have reached the file: the batch is under way.
    for (int wait = 0; wait < 600 && WrittenSize(out) < 20'000; ++wait) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    cli.signal(signal);
    const CliResult result = cli.wait();
    EXPECT_EQ(result.status, status);
    const std::string written = ReadFile(out);
    const long long written_rows = static_cast<long long>(Lines(written).size()) - 1;
    EXPECT_EQ(result.err, "rara-cli: error: interrupted after writing " + std::to_string(written_rows) + " rows\n");
    ASSERT_GT(written_rows, 0);
    ASSERT_LT(written_rows, rows);
    ASSERT_TRUE(written.ends_with("\n"));
    EXPECT_TRUE(Temporaries(out).empty());

    std::string head = "id,home,draw,away\n";
    for (long long i = 0; i < written_rows; ++i) head += SlowRow(i);
    const CliResult whole = RunCli({"--batch", "-"}, head);
    EXPECT_EQ(whole.status, 0);
    EXPECT_EQ(written, whole.out);
  }
  std::remove(in.c_str());
  std::remove(out.c_str());
}

// Waits up to ten seconds for `lines` lines of output. Rows that arrive
// through a pipe must come out while it is still open: waiting for a block
// of input or for its end would hold them back for good.
bool OutputReaches(const BackgroundCli& cli, std::size_t lines) {
  for (int wait = 0; wait < 1000 && Lines(cli.outputSoFar()).size() < lines; ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return Lines(cli.outputSoFar()).size() >= lines;
}

// Rows typed at a terminal or sent through a pipe one at a time each come
// out as soon as their line is in, in order, the header first; Ctrl+C
// then leaves every row that came out.
TEST(HostileBatch, RowsFromAPipeComeOutAsTheyArrive) {
  const std::string input = "home,draw,away\n1.22,5.35,12.29\nx,3,3\n";
  const std::vector<std::string> whole = Lines(RunCli({"--batch", "-"}, input).out);
  ASSERT_EQ(whole.size(), 3u);
  BackgroundCli cli({"--batch", "-", "-j", "2"}, true);
  cli.writeInput("home,draw,away\n1.22,5.35,12.29\n");
  ASSERT_TRUE(OutputReaches(cli, 2)) << cli.outputSoFar();
  cli.writeInput("x,3,");
  cli.writeInput("3\n");
  ASSERT_TRUE(OutputReaches(cli, 3)) << cli.outputSoFar();
  cli.signal(SIGINT);
  const CliResult result = cli.wait();
  EXPECT_EQ(result.status, 130);
  EXPECT_EQ(Lines(result.out), whole);
  EXPECT_EQ(result.err, "rara-cli: error: interrupted after writing 2 rows\n");
}

// Rows read from a pipe as they arrive still stream through the same
// bounded pipeline: a fast pipe costs no more memory than a file.
TEST(HostileBatch, PipedRowsStreamInOrderInBoundedMemory) {
  const long long rows = 300'000;
  BackgroundCli cli({"--batch", "-", "-j", "2"}, true);
  std::string block = "id,home,draw,away\n";
  for (long long i = 0; i < rows; ++i) {
    block += LongInputRow(i);
    if (block.size() >= (1 << 16)) {
      cli.writeInput(block);
      block.clear();
    }
  }
  cli.writeInput(block);
  const CliResult result = cli.wait();
  EXPECT_EQ(result.status, 1);
  const std::vector<std::string> lines = Lines(result.out);
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(rows) + 1);
  for (long long i = 0; i < rows; i += 997) {
    ASSERT_TRUE(lines[i + 1].starts_with(std::to_string(i) + ",")) << lines[i + 1];
  }
  if (!Sanitized) {
    EXPECT_LT(result.peakKilobytes, MemoryLimitKilobytes);
  }
}

// Ctrl+C while the batch waits for input that has not come: the read is cut
// short, and the header and the row that came are written.
TEST(HostileBatch, InterruptWhileWaitingForInputEndsTheWait) {
  const std::string input = "home,draw,away\n1.22,5.35,12.29\n";
  const std::string whole = RunCli({"--batch", "-"}, input).out;
  BackgroundCli cli({"--batch", "-"}, true);
  cli.writeInput(input);
  for (int wait = 0; wait < 200 && !cli.catches(SIGINT); ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(cli.catches(SIGINT));
  ASSERT_TRUE(OutputReaches(cli, 2));
  cli.signal(SIGINT);
  const CliResult result = cli.wait();
  EXPECT_EQ(result.status, 130);
  EXPECT_EQ(result.out, whole);
  EXPECT_EQ(result.err, "rara-cli: error: interrupted after writing 1 rows\n");
}

}  // namespace
