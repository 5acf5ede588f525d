#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "tests/cli/cli_process.h"

namespace {

// Results of the window's initial inputs 1.22 / 5.35 / 12.29 at precision 3
// and water 3.9: the return rate and probabilities as the doubles the margin
// removal stores, the rounded expectations, and the report's three lines of
// each market, each with its line as a number.
const std::string InitialRates =
    "0.9191556771163358,0.7534062927183081,0.17180479946099736,0.07478890782069454,2.14,0.51,";
const std::string InitialResults = InitialRates +
    "-1.5,-1.5,1.94,1.96,-1.5/2,-1.75,2.19,1.71,-1/1.5,-1.25,1.66,2.24,"
    "2.5,2.5,1.97,1.93,2/2.5,2.25,1.7,2.2,2.5/3,2.75,2.22,1.68,";
// The same run with a total water of 0: every scaled price is 0.
const std::string NoWaterResults = InitialRates +
    "-1.5,-1.5,0,0,-1.5/2,-1.75,0,0,-1/1.5,-1.25,0,0,2.5,2.5,0,0,2/2.5,2.25,0,0,2.5/3,2.75,0,0,";
// The same run with a water text that is no number: it failed while scaling
// the first price, so everything but the scaled prices is there.
const std::string BadWaterResults = InitialRates +
    "-1.5,-1.5,,,-1.5/2,-1.75,,,-1/1.5,-1.25,,,2.5,2.5,,,2/2.5,2.25,,,2.5/3,2.75,,,";
const std::string NoResults(30, ',');

const std::string ResultHeader =
    "return_rate,p_home,p_draw,p_away,exp_home,exp_away,"
    "ah1_line,ah1_value,ah1_home,ah1_away,ah2_line,ah2_value,ah2_home,ah2_away,"
    "ah3_line,ah3_value,ah3_home,ah3_away,"
    "ou1_line,ou1_value,ou1_over,ou1_under,ou2_line,ou2_value,ou2_over,ou2_under,"
    "ou3_line,ou3_value,ou3_over,ou3_under,error";

// A spreadsheet export with a byte-order mark, CRLF line ends, quoting,
// blanks kept around a cell, empty lines at the end, and bad rows between
// good ones: a non-number, an empty cell, a short row, a precision out of
// range, a zero draw odds and a bad water text.
const std::string Mixed =
    "\xEF\xBB\xBFHome,DRAW,away,note,precision,water\r\n"
    "1.22,5.35,12.29,first,,\r\n"
    "abc,5.35,12.29,bad home,,\r\n"
    "\"1.22\",5.35,12.29,\"quoted, with comma\",3,3.9\r\n"
    ",5.35,12.29,empty home,,\r\n"
    "1.22,5.35\r\n"
    "1.22,5.35,12.29,\"line1\nline2\",9,\r\n"
    "1.22,5.35,12.29,no water,,0\r\n"
    "1.22,0,12.29,zero draw,,\r\n"
    " 1.22 ,5.35,12.29,  blanks  ,,\r\n"
    "1.22,5.35,12.29,bad water,,y\r\n"
    "\r\n\r\n";

const std::string MixedCsv =
    "Home,DRAW,away,note,precision,water," + ResultHeader + "\n" +
    "1.22,5.35,12.29,first,,," + InitialResults + "\n" +
    "abc,5.35,12.29,bad home,,," + NoResults + "'abc' is not a valid floating point value.\n" +
    "1.22,5.35,12.29,\"quoted, with comma\",3,3.9," + InitialResults + "\n" +
    ",5.35,12.29,empty home,,," + NoResults + "'' is not a valid floating point value.\n" +
    "1.22,5.35,,,,," + NoResults + "the row has 2 fields where the header has 6\n" +
    "1.22,5.35,12.29,\"line1\nline2\",9,," + NoResults + "precision '9' is not a whole number from 3 to 7\n" +
    "1.22,5.35,12.29,no water,,0," + NoWaterResults + "\n" +
    "1.22,0,12.29,zero draw,,," + NoResults + "Floating point division by zero.\n" +
    " 1.22 ,5.35,12.29,  blanks  ,,," + InitialResults + "\n" +
    "1.22,5.35,12.29,bad water,,y," + BadWaterResults + "column 'water': 'y' is not a valid floating point value.\n";

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

std::string TempPath(const std::string& name) { return testing::TempDir() + name; }

TEST(Batch, EveryRowComesOutInOrderWithBadRowsExplained) {
  const CliResult result = RunCli({"--batch", "-"}, Mixed);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, MixedCsv);
  EXPECT_TRUE(result.err.starts_with("rara-cli: 6 of 10 rows failed:\n")) << result.err;
  EXPECT_EQ(Lines(result.err).size(), 1u + 5u + 1u);  // the five first messages and a note of the rest
}

TEST(Batch, ReadsANamedFileAndWritesTheOutputFile) {
  const std::string in = TempPath("rara_mixed.csv"), out = TempPath("rara_mixed_out.csv");
  std::ofstream(in, std::ios::binary) << Mixed;
  const CliResult result = RunCli({"--batch", in, "-o", out});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(ReadFile(out), MixedCsv);
  std::remove(in.c_str());
  std::remove(out.c_str());
}

TEST(Batch, RefusesToWriteOverItsInput) {
  const std::string in = TempPath("rara_self.csv");
  std::ofstream(in, std::ios::binary) << Mixed;
  const CliResult result = RunCli({"--batch", in, "-o", in});
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err, "rara-cli: error: " + in + " is the input; write the output to another file\n");
  EXPECT_EQ(ReadFile(in), Mixed);
  std::remove(in.c_str());
}

TEST(Batch, AllRowsConvertedExitsWithZero) {
  const CliResult result = RunCli({"--batch", "-"}, "home,draw,away\n1.22,5.35,12.29\n");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "home,draw,away," + ResultHeader + "\n1.22,5.35,12.29," + InitialResults + "\n");
  EXPECT_EQ(result.err, "");
}

TEST(Batch, OptionsApplyWhereTheRowHasNoPrecisionOrWater) {
  const CliResult result = RunCli({"--batch", "-", "-w", "0", "-p", "4"}, "home,draw,away\n1.22,5.35,12.29\n");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(Lines(result.out).at(1), "1.22,5.35,12.29," + NoWaterResults);
}

TEST(Batch, ColumnsOptionPicksTheOddsFromAnyFile) {
  const CliResult result = RunCli({"--batch", "-", "--columns", "b365h,b365d,b365a"},
                                  "team,B365H,B365D,B365A\nA v B,1.22,5.35,12.29\n");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(Lines(result.out).at(1), "A v B,1.22,5.35,12.29," + InitialResults);
}

TEST(Batch, HeaderOnlyGivesHeaderOnly) {
  const CliResult result = RunCli({"--batch", "-"}, "home,draw,away\r\n");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "home,draw,away," + ResultHeader + "\n");
}

TEST(Batch, InputThatCannotBeUsedExitsWithTwo) {
  const struct {
    std::vector<std::string> args;
    std::string input, err;
  } cases[] = {
      {{"--batch", "-"}, "", "rara-cli: error: standard input: no header line\n"},
      {{"--batch", "-"}, "a,b,c\n1,2,3\n", "rara-cli: error: standard input: no column 'home' (the columns are: a, b, c)\n"},
      {{"--batch", "-", "--columns", "h,d,x"}, "h,d,a\n1,2,3\n", "rara-cli: error: standard input: no column 'x' (the columns are: h, d, a)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    const CliResult result = RunCli(c.args, c.input);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, c.err);
  }
}

TEST(Batch, JsonLinesHoldOneObjectPerRowWithTheSameVerdicts) {
  // The messages of the error column of MixedCsv, row by row.
  const std::vector<std::string> errors = {
      "", "'abc' is not a valid floating point value.", "", "'' is not a valid floating point value.",
      "the row has 2 fields where the header has 6", "precision '9' is not a whole number from 3 to 7", "",
      "Floating point division by zero.", "", "column 'water': 'y' is not a valid floating point value."};
  const CliResult result = RunCli({"--batch", "-", "--format", "jsonl"}, Mixed);
  EXPECT_EQ(result.status, 1);
  const std::vector<std::string> lines = Lines(result.out);
  ASSERT_EQ(lines.size(), errors.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(lines[i]);
    const auto json = nlohmann::json::parse(lines[i]);
    EXPECT_EQ(json["row"], i + 1);
    EXPECT_EQ(json["error"].is_null() ? "" : json["error"].get<std::string>(), errors[i]);
  }
  const auto first = nlohmann::json::parse(lines[0]);
  EXPECT_EQ(first["columns"]["note"], "first");
  EXPECT_EQ(first["report"][7], "  1           1.97              2.5                1.93");
  EXPECT_EQ(first["handicap"][0]["scaled_away"].dump(), "1.96");
  EXPECT_EQ(nlohmann::json::parse(lines[5])["columns"]["note"], "line1\nline2");
  // A run that failed in its report keeps the lines it delivered.
  EXPECT_EQ(nlohmann::json::parse(lines[9])["report"].size(), 2u);
}

// Cells beyond the header's width have no name, so they come after the
// error column, in order; the named cells stay under their names.
TEST(Batch, CellsBeyondTheHeaderAreKeptAfterTheError) {
  const struct {
    std::string row, line;
  } cases[] = {
      {"2,3,4,5,6", "2,3,4,5," + NoResults + "the row has 5 fields where the header has 4,6"},
      {"2,3,4,5,6,\"a,b\",", "2,3,4,5," + NoResults + "the row has 7 fields where the header has 4,6,\"a,b\","},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    const CliResult result = RunCli({"--batch", "-"}, "home,draw,away,x\n" + c.row + "\n");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(Lines(result.out).at(1), c.line);
  }
}

TEST(Batch, JsonLinesKeepCellsBeyondTheHeaderInTheirOwnList) {
  const CliResult result = RunCli({"--batch", "-", "--format", "jsonl"}, "home,draw,away,x\n2,3,4,5,6,7\n2,3,4,5\n");
  EXPECT_EQ(result.status, 1);
  const std::vector<std::string> lines = Lines(result.out);
  ASSERT_EQ(lines.size(), 2u);
  const auto wide = nlohmann::json::parse(lines[0]);
  EXPECT_EQ(wide["columns"]["x"], "5");
  EXPECT_EQ(wide["extra_cells"], std::vector<std::string>({"6", "7"}));
  EXPECT_EQ(wide["error"], "the row has 6 fields where the header has 4");
  EXPECT_FALSE(nlohmann::json::parse(lines[1]).contains("extra_cells"));
}

// Quiet keeps the rows, the exit status and the errors, and drops the
// summary of failed rows.
TEST(Batch, QuietLeavesOutTheSummaryButNotTheErrors) {
  const CliResult quiet = RunCli({"--batch", "-", "-q"}, Mixed);
  EXPECT_EQ(quiet.status, 1);
  EXPECT_EQ(quiet.out, MixedCsv);
  EXPECT_EQ(quiet.err, "");
  const CliResult refused = RunCli({"--batch", "-", "--quiet"}, "a,b,c\n");
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.err, "rara-cli: error: standard input: no column 'home' (the columns are: a, b, c)\n");
}

TEST(Batch, OutputDashIsStandardOutput) {
  std::remove("-");
  const CliResult result = RunCli({"--batch", "-", "-o", "-"}, Mixed);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, MixedCsv);
  EXPECT_FALSE(std::ifstream("-").is_open()) << "a file named '-' was written";
}

// Enough rows for several chunks of work, with failures among them: odds
// with a 6% margin over probabilities that sweep from away to home favourite.
std::string ManyRows(int count) {
  std::string csv = "home,draw,away\n";
  for (int i = 0; i < count; ++i) {
    if (i % 50 == 7) {
      csv += "x,3,3\n";
      continue;
    }
    const double home = 0.15 + (i % 55) * 0.01, draw = 0.22 + (i % 7) * 0.01, away = 1 - home - draw;
    csv += fmt::format("{:.2f},{:.2f},{:.2f}\n", 1 / (home * 1.06), 1 / (draw * 1.06), 1 / (away * 1.06));
  }
  return csv;
}

TEST(Batch, ParallelJobsKeepTheOutputIdentical) {
  const std::string input = ManyRows(300);
  const CliResult one = RunCli({"--batch", "-", "-j", "1"}, input);
  EXPECT_EQ(one.status, 1);
  EXPECT_EQ(Lines(one.out).size(), 301u);
  // 256, the most jobs allowed: more workers than there are rows.
  for (const std::string jobs : {"2", "256"}) {
    SCOPED_TRACE(jobs);
    const CliResult many = RunCli({"--batch", "-", "-j", jobs}, input);
    EXPECT_EQ(many.status, one.status);
    EXPECT_EQ(many.out, one.out);
    EXPECT_EQ(many.err, one.err);
  }
  EXPECT_TRUE(one.err.starts_with("rara-cli: 6 of 300 rows failed:\n")) << one.err;
}

}  // namespace
