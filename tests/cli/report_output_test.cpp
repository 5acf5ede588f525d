#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "frontend/batch/batch_output.h"
#include "frontend/match/json_output.h"
#include "frontend/match/match_run.h"
#include "tests/cli/cli_process.h"

namespace {

// The result cells by column name, so a row reads as the header names it.
std::map<std::string, std::string> CellsByName(const MatchRun& run) {
  const CsvRecord names = ResultColumnNames(), cells = ResultCells(run);
  EXPECT_EQ(cells.size(), names.size());
  std::map<std::string, std::string> byName;
  for (std::size_t i = 0; i < names.size() && i < cells.size(); ++i) byName[names[i]] = cells[i];
  return byName;
}

struct LateFailure {
  const char* name;
  ConversionRequest request;
  std::map<std::string, std::string> cells;  // cells to check; every other one but `error` is empty
};

// A run that failed after its margin removal keeps in its CSV row every
// result it produced, beside the message.
TEST(ResultCells, ALateFailureKeepsWhatTheRunProduced) {
  const LateFailure rows[] = {
      {"draw favourite: a line's price divides by zero",
       {"3.1", "1.66", "5", 3, "3.9"},
       {{"return_rate", "0.8888965660194845"}, {"p_home", "0.2867408277482208"},
        {"p_draw", "0.5354798590478823"}, {"p_away", "0.1777793132038969"},
        {"exp_home", "0.45"}, {"exp_away", "0.3"},
        {"error", "Floating point division by zero."}}},
      {"total water not a number",
       {"1.22", "5.35", "12.29", 3, "w"},
       {{"return_rate", "0.9191556771163358"}, {"p_home", "0.7534062927183081"},
        {"p_draw", "0.17180479946099736"}, {"p_away", "0.07478890782069454"},
        {"exp_home", "2.14"}, {"exp_away", "0.51"},
        {"ah1_line", "-1.5"}, {"ah1_value", "-1.5"}, {"ah2_line", "-1.5/2"}, {"ah2_value", "-1.75"},
        {"ah3_line", "-1/1.5"}, {"ah3_value", "-1.25"}, {"ou1_line", "2.5"}, {"ou1_value", "2.5"},
        {"ou2_line", "2/2.5"}, {"ou2_value", "2.25"}, {"ou3_line", "2.5/3"}, {"ou3_value", "2.75"},
        {"error", "'w' is not a valid floating point value."}}},
      // Row 1 of the handicap scales below the largest double, row 2 above.
      {"second scaled row beyond the double range",
       {"1.22", "5.35", "12.29", 3, "3.4E308"},
       {{"return_rate", "0.9191556771163358"}, {"p_home", "0.7534062927183081"},
        {"p_draw", "0.17180479946099736"}, {"p_away", "0.07478890782069454"},
        {"exp_home", "2.14"}, {"exp_away", "0.51"},
        {"ah1_line", "-1.5"}, {"ah1_value", "-1.5"}, {"ah1_home", "1.68854226944874E308"},
        {"ah1_away", "1.71145773055126E308"}, {"ah2_line", "-1.5/2"}, {"ah2_value", "-1.75"},
        {"ah3_line", "-1/1.5"}, {"ah3_value", "-1.25"}, {"ou1_line", "2.5"}, {"ou1_value", "2.5"},
        {"ou2_line", "2/2.5"}, {"ou2_value", "2.25"}, {"ou3_line", "2.5/3"}, {"ou3_value", "2.75"},
        {"error", "Floating point overflow."}}},
  };
  for (const LateFailure& row : rows) {
    SCOPED_TRACE(row.name);
    for (const auto& [name, cell] : CellsByName(RunMatch(row.request))) {
      SCOPED_TRACE(name);
      EXPECT_EQ(cell, row.cells.contains(name) ? row.cells.at(name) : "");
    }
  }
}

// The JSON Lines row of a late failure holds the same results as numbers.
TEST(Batch, JsonLinesOfALateFailureKeepTheEarlierResults) {
  const CliResult result =
      RunCli({"--batch", "-", "--format", "jsonl"}, "home,draw,away,water\n3.1,1.66,5,\n1.22,5.35,12.29,w\n");
  EXPECT_EQ(result.status, 1);
  const std::vector<std::string> lines = Lines(result.out);
  ASSERT_EQ(lines.size(), 2u);

  const auto drawn = nlohmann::json::parse(lines[0]);
  EXPECT_EQ(drawn["error"], "Floating point division by zero.");
  EXPECT_EQ(drawn["return_rate"].dump(), "0.8888965660194845");
  EXPECT_EQ(drawn["probabilities"]["draw"].dump(), "0.5354798590478823");
  EXPECT_EQ(drawn["expectations"]["home"].dump(), "0.45");
  EXPECT_TRUE(drawn["handicap"].empty());
  EXPECT_TRUE(drawn["report"].empty());

  const auto unreadWater = nlohmann::json::parse(lines[1]);
  EXPECT_EQ(unreadWater["error"], "column 'water': 'w' is not a valid floating point value.");
  EXPECT_EQ(unreadWater["expectations"]["away"].dump(), "0.51");
  EXPECT_EQ(unreadWater["handicap"].size(), 9u);
  EXPECT_EQ(unreadWater["handicap"][0]["value"], -1.5);
  EXPECT_TRUE(unreadWater["handicap"][0]["scaled_home"].is_null());
  EXPECT_EQ(unreadWater["report"].size(), 2u);
}

// Every key of a real object as a path: "handicap[].scaled_home".
void CollectPaths(const nlohmann::json& value, const std::string& path, std::set<std::string>& paths) {
  if (value.is_object()) {
    for (const auto& [key, member] : value.items()) {
      const std::string inner = path.empty() ? key : path + "." + key;
      paths.insert(inner);
      CollectPaths(member, inner, paths);
    }
  } else if (value.is_array()) {
    for (const auto& element : value) CollectPaths(element, path + "[]", paths);
  }
}

// The keys the README's table of the JSON object names: every `path` in the
// first cell of a row.
std::set<std::string> DocumentedPaths() {
  std::ifstream readme(RARA_README, std::ios::binary);
  std::set<std::string> paths;
  bool inTable = false;
  for (std::string line; std::getline(readme, line);) {
    if (line.starts_with("#")) inTable = line == "### The JSON of one match";
    if (!inTable || !line.starts_with("| `")) continue;
    const std::string cell = line.substr(0, line.find('|', 1));
    for (std::size_t open = cell.find('`'); open != std::string::npos; open = cell.find('`', open + 1)) {
      const std::size_t close = cell.find('`', open + 1);
      paths.insert(cell.substr(open + 1, close - open - 1));
      open = close;
    }
  }
  return paths;
}

// The README's table lists exactly the keys a completed run with --detail
// writes, so neither can change without the other.
TEST(OneMatch, TheReadmeDocumentsEveryKeyOfTheJson) {
  const CliResult result = RunCli({"--format", "json", "--detail", "1.22", "5.35", "12.29"});
  ASSERT_EQ(result.status, 0);
  std::set<std::string> written;
  CollectPaths(nlohmann::json::parse(result.out), "", written);
  EXPECT_EQ(DocumentedPaths(), written);
}

// The rows of the README's table of the market model's object: the first
// cell's paths, where `.away` after `model.expectations.home` stands for
// `model.expectations.away`.
std::set<std::string> DocumentedModelPaths() {
  std::ifstream readme(RARA_README, std::ios::binary);
  std::set<std::string> paths;
  for (std::string line; std::getline(readme, line);) {
    if (!line.starts_with("| `model.")) continue;
    const std::string cell = line.substr(0, line.find('|', 1));
    std::string last;
    for (std::size_t open = cell.find('`'); open != std::string::npos; open = cell.find('`', open + 1)) {
      const std::size_t close = cell.find('`', open + 1);
      std::string path = cell.substr(open + 1, close - open - 1);
      if (path.starts_with(".")) path = last.substr(0, last.rfind('.')) + path;
      paths.insert(path);
      last = path;
      open = close;
    }
  }
  return paths;
}

// Every value under `model` that is not itself an object, as a path.
void CollectModelLeaves(const nlohmann::json& value, const std::string& path, std::set<std::string>& paths) {
  if (!value.is_object()) {
    paths.insert(path);
    return;
  }
  for (const auto& [key, member] : value.items()) CollectModelLeaves(member, path + "." + key, paths);
}

// The table lists exactly what a run fitted to both quotes writes in it.
TEST(MarketModel, TheReadmeDocumentsEveryKeyOfTheModelObject) {
  const CliResult result = RunCli({"--format", "json", "--model", "dixon-coles", "--ou", "2.5:1.95:1.87", "--ah",
                                   "-0.25:1.93:1.97", "2.1", "3.4", "3.6"});
  ASSERT_EQ(result.status, 0) << result.err;
  std::set<std::string> written;
  CollectModelLeaves(nlohmann::json::parse(result.out)["model"], "model", written);
  EXPECT_EQ(DocumentedModelPaths(), written);
}

}  // namespace
