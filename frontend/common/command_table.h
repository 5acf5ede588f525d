#pragma once

#include <span>
#include <string_view>

// rara-cli's commands, each with the bits of Commands whose options it takes:
// the program itself (one match or a batch) and each word after it, such as
// backtest. What rara-cli's manual page and shell completions say about each
// command comes from here and from the option table, so a new command is one
// row here, its bit in Commands, and its options' rows.
struct CommandRow {
  unsigned commands;          // the bits of Commands whose options it takes
  std::string_view word;      // "backtest", or empty for rara-cli itself
  std::string_view summary;   // one line on what it does, for the shells' list of commands
  std::string_view operands;  // what follows the options: "FILE" (a file, or - for standard input), "HOME DRAW AWAY"
};

// rara-cli itself first, then the commands in the order its help lists them.
std::span<const CommandRow> CommandTable();
