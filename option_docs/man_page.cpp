/*
 * Fills the manual page template with roff entries made from the option tables. ManPage first
 * builds the entries of each command under the exact placeholder line that asks for them, then
 * copies the template line by line and swaps the placeholders in. Only after the whole template is
 * read can it tell whether a command was left out.
 */
#include "option_docs/man_page.h"

#include <algorithm>
#include <map>

#include <fmt/format.h>

namespace {

// "\fB\-p\fR, \fB\-\-precision\fR \fIN\fR"
std::string EntryHead(const DocOption& option) {
  // The parts are escaped one by one, since RoffText over the whole head would also escape the
  // font changes \fB, \fI and \fR.
  std::string head;
  if (!option.shortFlag.empty()) head = fmt::format("\\fB{}\\fR, ", RoffText(option.shortFlag));
  head += fmt::format("\\fB{}\\fR", RoffText(option.flag));
  if (!option.typeName.empty()) head += fmt::format(" \\fI{}\\fR", RoffText(option.typeName));
  return head;
}

std::string Entry(const DocOption& option) {
  // .TP takes the next line as the tag and the text after it as the indented body.
  return fmt::format(".TP\n{}\n{}\n", EntryHead(option), RoffText(Sentence(option.help)));
}

// The entries of one command: the first group's, then each other group
// under its heading, in the order the groups first appear.
std::string Entries(const std::vector<DocOption>& options) {
  std::vector<std::string_view> groups;
  for (const DocOption& option : options) {
    if (std::find(groups.begin(), groups.end(), option.group) == groups.end()) groups.push_back(option.group);
  }
  // Entries without a heading must come before the first .SS, or they would read as part of that
  // section. The other groups keep their order.
  std::stable_partition(groups.begin(), groups.end(), [](std::string_view group) { return group.empty(); });
  std::string text;
  for (std::string_view group : groups) {
    if (!group.empty()) text += fmt::format(".SS {}\n", RoffText(group));
    for (const DocOption& option : options) {
      if (option.group == group) text += Entry(option);
    }
  }
  return text;
}

std::string Placeholder(const CommandRow& command) {
  return command.word.empty() ? std::string("@OPTIONS@") : fmt::format("@OPTIONS {}@", command.word);
}

}  // namespace

std::string RoffText(std::string_view text) {
  std::string roff;
  // \& prints nothing, but keeps . or ' from being first on a line, where roff would read a
  // request.
  if (!text.empty() && (text[0] == '.' || text[0] == '\'')) roff = "\\&";
  for (const char c : text) {
    if (c == '-') {
      roff += "\\-";
    } else if (c == '\\') {
      roff += "\\e";
    } else {
      roff += c;
    }
  }
  return roff;
}

std::string ManPage(std::string_view pageTemplate, const DocTables& tables) {
  std::map<std::string, std::string, std::less<>> entries;
  for (const CommandRow& command : tables.commands) {
    entries[Placeholder(command)] = Entries(CommandOptions(tables, command));
  }
  std::string page;
  std::map<std::string, bool, std::less<>> placed;
  std::size_t start = 0;
  while (start < pageTemplate.size()) {
    const std::size_t end = std::min(pageTemplate.find('\n', start), pageTemplate.size());
    const std::string_view line = pageTemplate.substr(start, end - start);
    start = end + 1;
    // Only the start is tested, so a misspelt command reaches the lookup below and throws instead
    // of being printed. The lookup needs the whole line to match, down to a trailing blank.
    if (!line.starts_with("@OPTIONS")) {
      page.append(line).append("\n");
      continue;
    }
    const auto found = entries.find(line);
    if (found == entries.end()) {
      throw DocError(fmt::format("the manual page template's line {} names no command", line));
    }
    page += found->second;
    placed[found->first] = true;
  }
  for (const auto& [placeholder, text] : entries) {
    if (!placed.contains(placeholder)) {
      throw DocError(fmt::format("the manual page template has no line {}", placeholder));
    }
  }
  return page;
}
