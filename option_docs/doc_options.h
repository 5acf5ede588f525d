#pragma once

#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/common/command_table.h"
#include "frontend/common/option_table.h"

// The option and command tables that rara-cli's manual page and its shell
// completions are written from: the program's own, or a test's.
struct DocTables {
  std::span<const OptionRow> options;
  std::span<const CommandRow> commands;
};

// The tables rara-cli parses its command line by.
DocTables ProgramTables();

// A table the documents cannot be written from, or a manual page template
// that does not fit the commands.
class DocError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What a shell offers for an option's value.
enum class ValueOffer {
  None,         // a flag: there is no value
  Typed,        // a value to type: nothing to offer
  Words,        // one of `words`
  Files,        // a file name
  FilesOrDash,  // a file name, or - for standard input or output
};

// One option as a command's manual section and completions show it.
struct DocOption {
  std::string_view flag;       // "--precision"
  std::string_view shortFlag;  // "-p", or empty
  std::string_view typeName;   // "N", or empty for a flag
  std::string help;            // "last refinement level of the fit, 3 to 7 (default 3)"
  std::string_view group;      // the help's section, or empty for the first
  OptionKind kind;
  ValueOffer offer;
  std::vector<std::string> words;  // ValueOffer::Words: what is offered
  bool alone = false;              // --help and --version: nothing else goes with them
};

// Each command's options: --help (and rara-cli's --version) first, then the
// table's rows that the command takes, in the table's order. Throws DocError
// when a row takes a command that no command row has, as a new command's bit
// would before its row:
//   row "--min-games" with Ratings, no command row with Ratings -> throws
//     "--min-games belongs to command bit 8, which no row of CommandTable() takes"
std::vector<DocOption> CommandOptions(const DocTables& tables, const CommandRow& command);
void CheckCommands(const DocTables& tables);

// The shell name of a command's parts: "main" for rara-cli itself,
// "backtest", "team_form" for "team-form".
std::string CommandKey(const CommandRow& command);

// The command words after rara-cli, in the table's order.
std::vector<std::string_view> CommandWords(const DocTables& tables);

// "Last refinement level of the fit" from "last refinement level of the fit",
// and Sentence() with a full stop.
std::string Capitalized(std::string_view help);
std::string Sentence(std::string_view help);
