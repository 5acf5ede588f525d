#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/cli/cli_process.h"

namespace {

TEST(MarketModelOptions, WrongUsageExitsWithTwoAndNamesTheProblem) {
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"--margin", "ratio", "1", "2", "3"},
       "--margin must be proportional, additive, power, odds-ratio or shin, not 'ratio'"},
      {{"--model", "dc", "1", "2", "3"}, "--model must be poisson or dixon-coles, not 'dc'"},
      {{"--rho", "-0.1", "1", "2", "3"}, "--rho needs --model dixon-coles"},
      {{"--model", "dixon-coles", "--rho", "x", "1", "2", "3"}, "--rho must be a number, not 'x'"},
      {{"--ou", "2.5:1.9", "1", "2", "3"}, "--ou needs LINE:OVER:UNDER, such as 2.5:1.9:1.95, not '2.5:1.9'"},
      {{"--ou", "2.3:1.9:1.9", "1", "2", "3"},
       "--ou: '2.3' is not a whole, half or quarter line such as 2.5, -0.75 or -0.5/1"},
      {{"--ah", "-0.75:x:1.9", "1", "2", "3"}, "--ah: 'x' is not a valid floating point value"},
      {{"--ah", "-0.75", "1", "2", "3"}, "--ah needs LINE:HOME:AWAY, such as -0.75:1.95:1.9, not '-0.75'"},
      {{"--ou-columns", "o,u", "1", "2", "3"}, "--ou-columns needs --batch"},
      {{"--ah-columns", "l,h,a", "1", "2", "3"}, "--ah-columns needs --batch"},
      {{"--ou", "2.5:1.9:1.9", "--batch", "-"}, "--ou is for one match; --batch takes --ou-columns"},
      {{"--ou-columns", "o", "--batch", "-"}, "--ou-columns needs OVER,UNDER or LINE,OVER,UNDER, not 'o'"},
      {{"--ou-columns", "l,o,u", "--ou-line", "2.5", "--batch", "-"}, "--ou-line is for --ou-columns OVER,UNDER"},
      {{"--ou-columns", "o,u", "--ou-line", "2.4", "--batch", "-"},
       "--ou-line must be a whole, half or quarter line, not '2.4'"},
      {{"--ou-line", "2.5", "--batch", "-"}, "--ou-line needs --ou-columns"},
      {{"--ah-columns", "l,h", "--batch", "-"}, "--ah-columns needs LINE,HOME,AWAY, not 'l,h'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const CliResult result = RunCli(c.args);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("rara-cli: error: " + std::string(c.message)), std::string::npos) << result.err;
  }
}

}  // namespace
