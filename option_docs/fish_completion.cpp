/*
 * Builds the fish completion script as a series of complete lines. Each command's condition is
 * first stored in a shell variable named by CommandKey, so those set lines must come before the
 * option lines, which pass the variable to -n. The command words with their summaries stand
 * between the two.
 */
#include <fmt/format.h>
#include <fmt/ranges.h>

#include "option_docs/completions.h"

namespace {

constexpr std::string_view FishHead = R"(# fish completion for rara-cli, written at build time from the option table:
# each command's options with their values, file names where a file is
# wanted, and the command words after rara-cli.
)";

// Text in fish's single quotes, where \ and ' are escaped.
std::string FishQuoted(std::string_view text) {
  std::string quoted = "'";
  for (const char c : text) {
    if (c == '\'' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "'";
}

// The condition under which a command's options are offered: rara-cli's own
// until a command word is seen, a command's after its word.
std::string Condition(const DocTables& tables, const CommandRow& command) {
  if (!command.word.empty()) return fmt::format("__fish_seen_subcommand_from {}", command.word);
  const std::vector<std::string_view> words = CommandWords(tables);
  // With no command words nothing could end rara-cli's own options, so the condition is a command
  // that always succeeds.
  if (words.empty()) return "true";
  return fmt::format("not __fish_seen_subcommand_from {}", fmt::join(words, " "));
}

std::string ValueArguments(const DocOption& option) {
  switch (option.offer) {
    case ValueOffer::None: return "";
    // -x asks for a value and keeps file names out; -r -F below asks for one and offers file
    // names.
    case ValueOffer::Typed: return " -x";
    case ValueOffer::Files:
    case ValueOffer::FilesOrDash: return " -r -F";
    case ValueOffer::Words: break;
  }
  return fmt::format(" -x -a {}", FishQuoted(fmt::format("{}", fmt::join(option.words, " "))));
}

std::string OptionLine(const DocOption& option, const std::string& key) {
  std::string line = fmt::format("complete -c rara-cli -n ${}", key);
  // complete takes the names without dashes: "-p" becomes p, and below "--precision" becomes
  // precision. A flag must therefore start with two dashes.
  if (!option.shortFlag.empty()) line += fmt::format(" -s {}", option.shortFlag.substr(1));
  line += fmt::format(" -l {}", option.flag.substr(2));
  return line + ValueArguments(option) + fmt::format(" -d {}\n", FishQuoted(Capitalized(option.help)));
}

}  // namespace

std::string FishCompletion(const DocTables& tables) {
  std::string script(FishHead);
  for (const CommandRow& command : tables.commands) {
    script += fmt::format("set -l {} {}\n", CommandKey(command), FishQuoted(Condition(tables, command)));
  }
  script += '\n';
  for (const CommandRow& command : tables.commands) {
    // The empty word is rara-cli itself, which is no word to offer after rara-cli.
    if (command.word.empty()) continue;
    script += fmt::format("complete -c rara-cli -n '__fish_use_subcommand' -f -a {} -d {}\n", command.word,
                          FishQuoted(Capitalized(command.summary)));
  }
  for (const CommandRow& command : tables.commands) {
    script += '\n';
    for (const DocOption& option : CommandOptions(tables, command)) script += OptionLine(option, CommandKey(command));
  }
  return script;
}
