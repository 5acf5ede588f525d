/*
 * Builds the zsh completion script: a function for each command that hands its option and operand
 * specs to _arguments, a function for rara-cli's first word when there are command words, and the
 * dispatch code. The dispatch code is not in a function but runs as the script's own body, so it
 * has to come after the functions it calls. Texts pass through several layers of quoting,
 * innermost first: brackets or colons for _arguments, then ShellQuoted for the shell.
 */
#include <algorithm>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "option_docs/completions.h"

namespace {

// compinit looks for #compdef in a file's first line, so nothing may come before it.
constexpr std::string_view ZshHead = R"(#compdef rara-cli
# zsh completion for rara-cli, written at build time from the option table:
# each command's options with their values, file names where a file is
# wanted, and the command words after rara-cli.
)";

// A description in _arguments' brackets, where [ and ] would end it.
std::string Bracketed(std::string_view text) {
  std::string escaped;
  for (const char c : text) {
    if (c == '[' || c == ']' || c == '\\') escaped += '\\';
    escaped += c;
  }
  return escaped;
}

// A message or action between _arguments' colons.
std::string BetweenColons(std::string_view text) {
  std::string escaped;
  for (const char c : text) {
    if (c == ':' || c == '\\') escaped += '\\';
    escaped += c;
  }
  return escaped;
}

// ":N:(3 4 5 6 7)", ":FILE:_files" or ":W"; "--markets=" takes several names
// with commas between them.
std::string ValueSpec(const DocOption& option) {
  const std::string message = ":" + BetweenColons(option.typeName);
  switch (option.offer) {
    case ValueOffer::None: return "";
    case ValueOffer::Typed: return message;
    case ValueOffer::Files:
    case ValueOffer::FilesOrDash: return message + ":_files";
    case ValueOffer::Words: break;
  }
  // _values -s , lets several words be joined by commas, as in "a,b". A word that holds a comma
  // itself would be cut there, so such a list falls back to a choice of one.
  const bool oneWordEach = std::none_of(option.words.begin(), option.words.end(),
                                        [](const std::string& word) { return word.find(',') != std::string::npos; });
  if (option.kind == OptionKind::Names && oneWordEach) {
    return fmt::format("{}:_values -s , {} {}", message, BetweenColons(option.typeName), fmt::join(option.words, " "));
  }
  return fmt::format("{}:({})", message, BetweenColons(fmt::format("{}", fmt::join(option.words, " "))));
}

// One argument of _arguments: '(-p --precision)'{-p+,--precision=}'[help]:N:(3 4 5 6 7)'.
std::string OptionSpec(const DocOption& option) {
  const bool value = option.offer != ValueOffer::None;
  const std::string tail = fmt::format("[{}]{}", Bracketed(option.help), ValueSpec(option));
  if (option.shortFlag.empty()) return ShellQuoted(fmt::format("{}{}{}", option.flag, value ? "=" : "", tail));
  // What the parentheses list is no longer offered once this option is given: its two spellings,
  // or with "(- *)" all options and operands.
  const std::string excluded = option.alone ? "(- *)" : fmt::format("({} {})", option.shortFlag, option.flag);
  // The braces stay outside the quotes so that zsh expands them into two specs, one per spelling.
  // + and = let the value follow in the same word or as the next one.
  return fmt::format("{}{{{}{},{}{}}}{}", ShellQuoted(excluded), option.shortFlag, value ? "+" : "", option.flag,
                     value ? "=" : "", ShellQuoted(tail));
}

// The operands' specs: the command words or the odds in rara-cli's first
// place, a file for a command that reads one.
std::vector<std::string> OperandSpecs(const DocTables& tables, const CommandRow& command) {
  if (command.operands == "FILE") return {ShellQuoted(":FILE (- for standard input):_files")};
  std::vector<std::string> specs;
  // ZshCompletion writes _rara_cli_first_word under this same condition, so the two must change
  // together.
  if (command.word.empty() && !CommandWords(tables).empty()) specs.push_back(ShellQuoted("1: :_rara_cli_first_word"));
  // This spec has a message but no action: zsh can name the operands but has nothing to offer for
  // them.
  if (!command.operands.empty()) specs.push_back(ShellQuoted("*:" + BetweenColons(command.operands)));
  return specs;
}

std::string CommandFunction(const DocTables& tables, const CommandRow& command) {
  std::vector<std::string> specs;
  for (const DocOption& option : CommandOptions(tables, command)) specs.push_back(OptionSpec(option));
  for (std::string& spec : OperandSpecs(tables, command)) specs.push_back(std::move(spec));
  // -s lets single-letter options be joined in one word, and -S ends the options at "--".
  return fmt::format("\n_rara_cli_{}() {{\n  _arguments -s -S \\\n    {}\n}}\n", CommandKey(command),
                     fmt::join(specs, " \\\n    "));
}

// rara-cli's first word: a command word, or the first of the odds.
std::string FirstWord(const DocTables& tables, const CommandRow& main) {
  std::vector<std::string> described;
  for (const CommandRow& command : tables.commands) {
    if (command.word.empty()) continue;
    std::string summary;
    // The summary goes in double quotes inside a single-quoted argument, where either quote or a
    // backslash would upset the quoting. A blank takes its place: "team's" becomes "team s".
    for (const char c : command.summary) summary += (c == '"' || c == '\'' || c == '\\') ? ' ' : c;
    described.push_back(fmt::format("{}\\:\"{}\"", command.word, summary));
  }
  return fmt::format(
      "\n# rara-cli's first word: a command, or the first of its operands.\n"
      "_rara_cli_first_word() {{\n"
      "  _alternative \\\n"
      "    'commands:command:(({}))' \\\n"
      "    {}\n"
      "}}\n",
      fmt::join(described, " "), ShellQuoted("operands:" + BetweenColons(main.operands) + ": "));
}

std::string Dispatch(const DocTables& tables) {
  std::string arms;
  for (const CommandRow& command : tables.commands) {
    if (!command.word.empty()) {
      // Dropping rara-cli moves each word down by one, so CURRENT must follow: in "rara-cli
      // backtest -p" with the cursor on -p, it goes from 3 to 2.
      arms += fmt::format("    {})\n      shift words\n      ((CURRENT--))\n      _rara_cli_{}\n      return\n      ;;\n",
                          command.word, CommandKey(command));
    }
  }
  return fmt::format(
      "\n# After a command word, that command's words, as if it were a program of its own.\n"
      "if ((CURRENT > 2)); then\n"
      "  case $words[2] in\n{}  esac\n"
      "fi\n"
      "_rara_cli_main\n",
      arms);
}

}  // namespace

std::string ZshCompletion(const DocTables& tables) {
  std::string script(ZshHead);
  for (const CommandRow& command : tables.commands) script += CommandFunction(tables, command);
  for (const CommandRow& command : tables.commands) {
    if (command.word.empty() && !CommandWords(tables).empty()) script += FirstWord(tables, command);
  }
  return script + Dispatch(tables);
}
