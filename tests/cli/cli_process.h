#pragma once

#include <string>
#include <vector>

// Runs the built rara-cli as a user would and keeps everything it said.
struct CliResult {
  int status = -1;  // exit status; -1 when it did not exit normally (a crash)
  std::string out, err;
};

// Runs rara-cli with `args` (no shell in between, so empty and odd arguments
// arrive as they are) and `input` on its standard input.
CliResult RunCli(const std::vector<std::string>& args, const std::string& input = "");

// The lines of `text`, each without its "\n".
std::vector<std::string> Lines(const std::string& text);
