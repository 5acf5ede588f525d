/*
 * Turns the option and command tables into the DocOption lists that the manual page and the
 * completions are written from, and holds the text helpers they share. Rows and commands are
 * matched by bit masks: a row belongs to a command when their commands fields have a bit in
 * common. CommandOptions checks the tables first, then puts the built-in options before the
 * matching rows, each with what a shell can offer for its value.
 */
#include "option_docs/doc_options.h"

#include <algorithm>

#include <fmt/format.h>

namespace {

// A whole number with this few choices is offered as its list of values.
constexpr int MostOfferedWholes = 10;

std::vector<std::string> Words(std::string_view text, char separator) {
  std::vector<std::string> words;
  std::size_t start = 0;
  while (start <= text.size()) {
    // find gives npos after the last separator, which min turns into the end of the text; start
    // then passes the end and the loop stops. Empty pieces are dropped: "a,,b" gives a and b.
    const std::size_t end = std::min(text.find(separator, start), text.size());
    if (end > start) words.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return words;
}

// The words offered for `row`'s value in `command`, when there is a list.
std::vector<std::string> OfferedWordsOf(const OptionRow& row, const CommandRow& command) {
  // The first entry that shares a bit with the command wins, even over the row's own choices.
  for (const OfferedWords& offered : row.offered) {
    if ((offered.commands & command.commands) != 0) return Words(offered.words, ' ');
  }
  if (row.kind == OptionKind::Choice) return Words(row.choices, ',');
  std::vector<std::string> wholes;
  // Both ends count: 3 to 7 differ by 4 and give five words, 0 to 9 still give ten, 0 to 10 give
  // none.
  if (row.kind == OptionKind::Whole && row.most - row.least < MostOfferedWholes) {
    for (int value = row.least; value <= row.most; ++value) wholes.push_back(std::to_string(value));
  }
  return wholes;
}

ValueOffer OfferOf(const OptionRow& row, const std::vector<std::string>& words) {
  if (row.kind == OptionKind::Flag) return ValueOffer::None;
  // Tested before the type name, so a text option with a list offers the list even when its value
  // is named FILE.
  if (!words.empty()) return ValueOffer::Words;
  // A file is named FILE, or FILE.html where only one kind of file will do.
  if (row.kind == OptionKind::Text && row.typeName == "FILE") return ValueOffer::FilesOrDash;
  if (row.kind == OptionKind::Text && row.typeName.starts_with("FILE.")) return ValueOffer::Files;
  return ValueOffer::Typed;
}

DocOption OptionOf(const OptionRow& row, const CommandRow& command) {
  std::vector<std::string> words = OfferedWordsOf(row, command);
  const ValueOffer offer = OfferOf(row, words);
  // help is copied, but the string_view members point at the table's text, which must outlive the
  // result.
  return {row.flag, row.shortFlag, row.typeName, std::string(row.help), row.group, row.kind, offer, std::move(words)};
}

// CLI11 gives every command --help, and rara-cli --version.
std::vector<DocOption> BuiltInOptions(const CommandRow& command) {
  std::vector<DocOption> options;
  if (command.word.empty()) {
    options.push_back({"--help", "-h", "", "print the usage and the options, then exit with status 0", "",
                       OptionKind::Flag, ValueOffer::None, {}, true});
    options.push_back({"--version", "-V", "", "print the version, then exit with status 0", "", OptionKind::Flag,
                       ValueOffer::None, {}, true});
  } else {
    options.push_back({"--help", "-h", "",
                       fmt::format("print the usage and the options of {}, then exit with status 0", command.word),
                       "", OptionKind::Flag, ValueOffer::None, {}, true});
  }
  return options;
}

}  // namespace

DocTables ProgramTables() { return {OptionTable(), CommandTable()}; }

void CheckCommands(const DocTables& tables) {
  if (std::none_of(tables.commands.begin(), tables.commands.end(),
                   [](const CommandRow& command) { return command.word.empty(); })) {
    throw DocError("no row of CommandTable() is rara-cli itself (an empty word)");
  }
  unsigned taken = 0;
  for (const CommandRow& command : tables.commands) taken |= command.commands;
  for (const OptionRow& row : tables.options) {
    const unsigned untaken = row.commands & ~taken;
    if (untaken != 0) {
      // x & -x keeps only the lowest set bit, so one bit is named even when several are missing:
      // 24 gives 8.
      throw DocError(fmt::format("{} belongs to command bit {}, which no row of CommandTable() takes", row.flag,
                                 untaken & -untaken));
    }
  }
}

std::vector<DocOption> CommandOptions(const DocTables& tables, const CommandRow& command) {
  CheckCommands(tables);
  std::vector<DocOption> options = BuiltInOptions(command);
  for (const OptionRow& row : tables.options) {
    if ((row.commands & command.commands) != 0) options.push_back(OptionOf(row, command));
  }
  return options;
}

std::string CommandKey(const CommandRow& command) {
  if (command.word.empty()) return "main";
  std::string key(command.word);
  for (char& c : key) {
    // A shell variable name cannot hold "-", and the bash script names one after this key.
    if (c == '-') c = '_';
  }
  return key;
}

std::vector<std::string_view> CommandWords(const DocTables& tables) {
  std::vector<std::string_view> words;
  for (const CommandRow& command : tables.commands) {
    if (!command.word.empty()) words.push_back(command.word);
  }
  return words;
}

std::string Capitalized(std::string_view help) {
  std::string text(help);
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
  return text;
}

std::string Sentence(std::string_view help) {
  std::string text = Capitalized(help);
  // An empty text stays empty, and a full stop already there is not doubled.
  if (!text.empty() && text.back() != '.') text += '.';
  return text;
}
