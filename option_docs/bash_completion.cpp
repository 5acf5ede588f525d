/*
 * Builds the bash completion script as one string: fixed helper functions, then a function for
 * each command row, then the dispatcher that complete registers. When the script runs, the
 * dispatcher sets cur and prev as locals, which the command functions and helpers see because bash
 * scopes variables dynamically. A command function first tries prev, to complete an option's
 * value, and otherwise offers options or operands for cur.
 */
#include <fmt/format.h>
#include <fmt/ranges.h>

#include "option_docs/completions.h"

namespace {

constexpr std::string_view BashHead = R"(# bash completion for rara-cli, written at build time from the option table:
# each command's options, the values of those that take a fixed set, and
# file names where a file is wanted.

# Offers the words of $1 that start with the word being typed.
_rara_cli_offer() {
  mapfile -t COMPREPLY < <(compgen -W "$1" -- "$cur")
}

# Offers file names, and "-" (standard input or output) with $1 set and
# nothing typed.
_rara_cli_files() {
  compopt -o filenames 2>/dev/null
  mapfile -t COMPREPLY < <(compgen -f -- "$cur")
  [[ -n $1 && -z $cur ]] && COMPREPLY+=(-)
  return 0
}

# True when a word from $1 on, before the one being typed, is "--": every
# word after it is an operand, even one that starts with "-".
_rara_cli_after_dashes() {
  local i
  for ((i = $1; i < COMP_CWORD; i++)); do
    [[ ${COMP_WORDS[i]} == -- ]] && return 0
  done
  return 1
}
)";

// Bash reads the result as a case pattern, where | separates alternatives: "-p | --precision"
// matches either spelling.
std::string Names(const DocOption& option) {
  return option.shortFlag.empty() ? std::string(option.flag)
                                  : fmt::format("{} | {}", option.shortFlag, option.flag);
}

// compgen -W splits its list at blanks, so both spellings go in as words of their own: "-h --help
// -p --precision".
std::string OptionList(const std::vector<DocOption>& options) {
  std::string list;
  for (const DocOption& option : options) {
    if (!list.empty()) list += ' ';
    if (!option.shortFlag.empty()) list += fmt::format("{} ", option.shortFlag);
    list += option.flag;
  }
  return list;
}

// The case arm that completes an option's value, or nothing for a flag.
std::string ValueArm(const DocOption& option) {
  std::string action;
  switch (option.offer) {
    // A flag gets no arm, so the word after it goes on to be completed as an option or operand;
    // the other arms return from the shell function before that.
    case ValueOffer::None: return "";
    case ValueOffer::Typed: action = "return 0 ;;  # a value to type: nothing to offer"; break;
    case ValueOffer::Files: action = "_rara_cli_files; return 0 ;;"; break;
    case ValueOffer::FilesOrDash: action = "_rara_cli_files dash; return 0 ;;"; break;
    case ValueOffer::Words:
      action = fmt::format("_rara_cli_offer {}; return 0 ;;", ShellQuoted(fmt::format("{}", fmt::join(option.words, " "))));
      break;
  }
  return fmt::format("    {}) {}\n", Names(option), action);
}

// What a word that is no option completes to: a file where the command
// reads one, the command words in rara-cli's first place.
std::string OperandAction(const DocTables& tables, const CommandRow& command) {
  if (command.operands == "FILE") return "_rara_cli_files dash";
  const std::vector<std::string_view> words = CommandWords(tables);
  // The text lands in an else branch, which bash does not allow to be empty, so ":" stands there
  // as a command that does nothing.
  if (!command.word.empty() || words.empty()) return ":";
  return fmt::format("((COMP_CWORD == 1)) && [[ -n $cur ]] && _rara_cli_offer {}",
                     ShellQuoted(fmt::format("{}", fmt::join(words, " "))));
}

std::string CommandFunction(const DocTables& tables, const CommandRow& command) {
  const std::vector<DocOption> options = CommandOptions(tables, command);
  const std::string key = CommandKey(command);
  std::string arms;
  for (const DocOption& option : options) arms += ValueArm(option);
  // Index in COMP_WORDS from which "--" is searched for: 0 is rara-cli itself, and a command's own
  // word takes 1.
  const int first = command.word.empty() ? 1 : 2;
  return fmt::format(
      "\n_rara_cli_{0}_options={1}\n\n"
      "_rara_cli_{0}() {{\n"
      "  case $prev in\n{2}  esac\n"
      "  if [[ $cur == -* ]] && ! _rara_cli_after_dashes {3}; then\n"
      "    _rara_cli_offer \"$_rara_cli_{0}_options\"\n"
      "  else\n"
      "    {4}\n"
      "  fi\n"
      "  return 0\n"
      "}}\n",
      key, ShellQuoted(OptionList(options)), arms, first, OperandAction(tables, command));
}

std::string Dispatch(const DocTables& tables) {
  std::string arms;
  for (const CommandRow& command : tables.commands) {
    // The row with the empty word gets no arm: its function, _rara_cli_main, runs when no arm has
    // returned.
    if (!command.word.empty()) arms += fmt::format("      {}) _rara_cli_{}; return 0 ;;\n", command.word, CommandKey(command));
  }
  return fmt::format(
      "\n_rara_cli() {{\n"
      "  local cur=${{COMP_WORDS[COMP_CWORD]}} prev=${{COMP_WORDS[COMP_CWORD - 1]}}\n"
      "  COMPREPLY=()\n"
      "  if ((COMP_CWORD > 1)); then\n"
      "    case ${{COMP_WORDS[1]}} in\n{}    esac\n"
      "  fi\n"
      "  _rara_cli_main\n"
      "}}\n"
      "complete -F _rara_cli rara-cli\n",
      arms);
}

}  // namespace

std::string ShellQuoted(std::string_view text) {
  std::string quoted = "'";
  for (const char c : text) {
    if (c == '\'') {
      // Nothing can be escaped inside single quotes, so this closes the quote, adds an escaped one
      // and opens a new quote.
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

std::string BashCompletion(const DocTables& tables) {
  std::string script(BashHead);
  for (const CommandRow& command : tables.commands) script += CommandFunction(tables, command);
  return script + Dispatch(tables);
}
