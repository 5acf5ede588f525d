// rara-cli's manual page and completions as the build writes them from the
// option table: every row is in each of its commands' parts and in no other,
// a new command appears without a change to the writer, and what cannot be
// written is refused with a reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/market/markets.h"
#include "option_docs/completions.h"
#include "option_docs/man_page.h"

namespace {

// A template with one section per command: ".SH C0\n@OPTIONS@\n.SH C1\n@OPTIONS backtest@\n".
std::string SectionPerCommand(const DocTables& tables) {
  std::string text = ".TH T 1\n";
  for (std::size_t i = 0; i < tables.commands.size(); ++i) {
    const std::string_view word = tables.commands[i].word;
    // The empty word is rara-cli itself, whose place is the bare @OPTIONS@. The line feed right
    // after the number lets PartsOf look for ".SH C1\n" without finding ".SH C10".
    text += ".SH C" + std::to_string(i) + "\n" + (word.empty() ? "@OPTIONS@" : "@OPTIONS " + std::string(word) + "@") + "\n";
  }
  return text;
}

// The text from the line `first` to the next line that starts with `next`, or to the end.
std::string Part(const std::string& text, const std::string& first, const std::string& next) {
  const std::size_t start = text.find(first);
  // With no such line the part is empty, and Contains then answers false for whatever flag is
  // looked for in it.
  if (start == std::string::npos) return "";
  // The search begins behind `first`, because `next` may match `first` too: ".SH " would otherwise
  // end the part ".SH C0\n" where it starts.
  const std::size_t end = text.find(next, start + first.size());
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Whether `text` holds `part` between a character of `before` and one of `after`.
bool Between(const std::string& text, const std::string& part, std::string_view before, std::string_view after) {
  // Every occurrence is tried, not just the first: "-p" is found inside "--precision" before it is
  // found on its own, and there its left neighbour "-" is not in `before`. A match at the very
  // start or end of the text lacks a neighbour and does not count.
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    const std::size_t end = at + part.size();
    if (at > 0 && before.find(text[at - 1]) != std::string_view::npos && end < text.size() &&
        after.find(text[end]) != std::string_view::npos) {
      return true;
    }
  }
  return false;
}

// Runs `command` in the shell and returns its standard output. The exit status is dropped, so
// callers judge by the text alone, and a pipe that cannot be opened gives a text that no expected
// reply equals.
std::string ShellOutput(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return "popen failed";
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  pclose(pipe);
  return output;
}

// What the bash completion `script` offers for "rara-cli WORDS...", the
// last word being typed, one reply a line as bash's completion gets them.
std::string BashOffers(const std::string& script, const std::string& words) {
  // The process id keeps test processes that run side by side from writing each other's script;
  // calls within one process overwrite the same file.
  const std::filesystem::path path = std::filesystem::temp_directory_path() / ("rara_option_docs_test_" + std::to_string(getpid()) + ".bash");
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before bash reads it.
  std::ofstream(path) << script;
  // Inside bash, $0 is the script's path and $1 the typed words, split at spaces because $1 stands
  // unquoted. A trailing space means a new word has been begun, so an empty one is added: "ratings
  // --mi" makes COMP_CWORD 2, and "ratings --system " makes it 3. sed drops the blank line printf
  // writes when there is no reply, and sort makes the result independent of the order of
  // COMPREPLY. `words` must hold no single quote, which would end the quoting.
  return ShellOutput("bash --norc --noprofile -c 'source \"$0\" || exit 1; COMP_WORDS=(rara-cli $1); "
                     "[[ $1 == *\" \" ]] && COMP_WORDS+=(\"\"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); "
                     "_rara_cli && printf \"%s\\n\" \"${COMPREPLY[@]}\" | sed \"/^$/d\" | sort' " +
                     path.string() + " '" + words + "'");
}

struct CommandParts {
  std::string man, bash, zsh, fish;
};

// Each document's part for one command.
CommandParts PartsOf(const DocTables& tables, std::size_t index) {
  const CommandRow& command = tables.commands[index];
  const std::string key = CommandKey(command);
  std::string fish;
  const std::string fishText = FishCompletion(tables);
  std::istringstream lines(fishText);
  for (std::string line; std::getline(lines, line);) {
    // The fish script has no block per command, so the part is gathered line by line from the
    // condition each line carries. The space after the key keeps a longer key with the same
    // beginning out.
    if (line.starts_with("complete -c rara-cli -n $" + key + " ")) fish += line + "\n";
  }
  // The bash part is the one line that assigns the command's options; the zsh part is the body of
  // the command's function, up to a brace at the start of a line.
  return {Part(ManPage(SectionPerCommand(tables), tables), ".SH C" + std::to_string(index) + "\n", ".SH "),
          Part(BashCompletion(tables), "_rara_cli_" + key + "_options=", "\n"),
          Part(ZshCompletion(tables), "_rara_cli_" + key + "() {", "\n}"), fish};
}

// Whether each part names `flag` ("--precision") as an option.
void ExpectNamed(const CommandParts& parts, std::string_view flag, bool named) {
  const std::string f(flag);
  std::string roff;
  // Roff writes each hyphen as \-, so "--min-games" is looked for as \-\-min\-games. The font
  // changes on both sides in the next check make it match whole names only.
  for (const char c : f) roff += c == '-' ? std::string("\\-") : std::string(1, c);
  EXPECT_EQ(Contains(parts.man, "\\fB" + roff + "\\fR"), named) << "manual page";
  EXPECT_EQ(Between(parts.bash, f, "=' ", " '"), named) << "bash: " << parts.bash;
  // zsh names "-p" as {-p+,... or {-p,..., and "--rho" as '--rho=[ or ,--rho=}.
  EXPECT_EQ(f.size() == 2 ? Between(parts.zsh, f, "{", "+,") : Between(parts.zsh, f, "',", "=['}"), named) << "zsh";
  // A flag of two characters is a short one: "-p" becomes " -s p ", and "--precision" becomes " -l
  // precision ". The spaces keep a name from matching the beginning of a longer one.
  const std::string fishName = f.size() == 2 ? " -s " + f.substr(1) + " " : " -l " + f.substr(2) + " ";
  EXPECT_EQ(Contains(parts.fish, fishName), named) << "fish";
}

TEST(OptionDocs, EveryRowIsInEachOfItsCommandsPartsAndNoOther) {
  const DocTables tables = ProgramTables();
  for (std::size_t i = 0; i < tables.commands.size(); ++i) {
    const CommandParts parts = PartsOf(tables, i);
    for (const OptionRow& row : tables.options) {
      // `commands` is a set of bits, so a row with two bits, such as OneMatch | Ratings, is
      // expected under both commands and nowhere else.
      const bool taken = (row.commands & tables.commands[i].commands) != 0;
      SCOPED_TRACE(std::string(tables.commands[i].word) + " " + std::string(row.flag));
      ExpectNamed(parts, row.flag, taken);
      if (!row.shortFlag.empty()) ExpectNamed(parts, row.shortFlag, taken);
    }
    SCOPED_TRACE(std::string(tables.commands[i].word) + " --help");
    ExpectNamed(parts, "--help", true);
    // --version is expected for rara-cli itself only, the command with the empty word, while
    // --help is expected everywhere.
    ExpectNamed(parts, "--version", tables.commands[i].word.empty());
  }
}

TEST(OptionDocs, TheManualPageTemplateHasAPlaceForEveryCommand) {
  std::ifstream file(std::string(RARA_SOURCE_DIR) + "/man/rara-cli.1.in");
  const std::string pageTemplate{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  // A file that cannot be opened reads as empty text, and the test stops here rather than blaming
  // ManPage for it.
  ASSERT_FALSE(pageTemplate.empty());
  const std::string page = ManPage(pageTemplate, ProgramTables());
  // A line of the template that was not replaced would still begin with @OPTIONS.
  EXPECT_FALSE(Contains(page, "\n@OPTIONS"));
  for (const OptionRow& row : OptionTable()) EXPECT_TRUE(Contains(page, "\\fB" + RoffText(row.flag) + "\\fR")) << row.flag;
}

// A command added as the other commands are: its bit, its row, its options'
// rows, its section in the template.
constexpr unsigned Ratings = 8;
constexpr OfferedWords RatingsWords[] = {{Ratings, "elo pi"}};
// --precision is shared by both commands and the other rows belong to ratings alone, so the tests
// can tell the parts apart. For the Whole rows the two numbers before the last text are the bounds
// whose values bash offers: 3 and 7 give 3 4 5 6 7.
const OptionRow FixtureOptions[] = {
    {"--precision", "-p", "precision", OptionKind::Whole, Commands::OneMatch | Ratings, 0, "N", "level", "", "3", 3,
     7, ""},
    {"--min-games", "", "", OptionKind::Whole, Ratings, 0, "N", "games a team needs", "Ratings", "", 1, 3, ""},
    {"--system", "", "", OptionKind::Names, Ratings, 0, "NAMES", "rating systems", "Ratings", "", 1, 2,
     "one or two names", RatingsWords},
    {"--history", "", "", OptionKind::Text, Ratings, 0, "FILE", "the played matches", "Ratings", "", 0, 0, ""},
};
const CommandRow FixtureCommands[] = {
    {Commands::OneMatch, "", "one match", "HOME DRAW AWAY"},
    {Ratings, "ratings", "team ratings from played matches", "FILE"},
};
const DocTables Fixture{FixtureOptions, FixtureCommands};

TEST(OptionDocs, ANewCommandNeedsNoChangeToTheWriter) {
  const std::string page = ManPage(".TH T 1\n.SH OPTIONS\n@OPTIONS@\n.SH RATINGS\n@OPTIONS ratings@\n", Fixture);
  // The template has no ".SH OPTIONS" after RATINGS, so this part runs to the end of the page.
  const std::string ratings = Part(page, ".SH RATINGS", ".SH OPTIONS");
  // The row's "games a team needs" is expected with a capital and a full stop, under a heading
  // taken from the row.
  EXPECT_TRUE(Contains(ratings, ".SS Ratings\n.TP\n\\fB\\-\\-min\\-games\\fR \\fIN\\fR\nGames a team needs.\n"));
  EXPECT_FALSE(Contains(Part(page, ".SH OPTIONS", ".SH RATINGS"), "min\\-games"));

  const std::string bash = BashCompletion(Fixture);
  // Words that end in a space ask for the value of the option before it; without the space the
  // last word is completed. "--mi" offers nothing, since without the word ratings the line belongs
  // to the main command, which does not take --min-games.
  const struct {
    const char* words;
    const char* offers;
  } rows[] = {
      {"rat", "ratings\n"},
      {"ratings --mi", "--min-games\n"},
      {"ratings --min-games ", "1\n2\n3\n"},
      {"ratings --system ", "elo\npi\n"},
      {"ratings -p 5", "5\n"},
      {"--mi", ""},
      {"-p ", "3\n4\n5\n6\n7\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.words);
    EXPECT_EQ(BashOffers(bash, row.words), row.offers);
  }
  const std::string zsh = ZshCompletion(Fixture);
  // The command word is shifted off and CURRENT lowered with it, so that the command's own
  // function counts its words from there.
  EXPECT_TRUE(Contains(zsh, "    ratings)\n      shift words\n      ((CURRENT--))\n      _rara_cli_ratings\n"));
  EXPECT_TRUE(Contains(Part(zsh, "_rara_cli_ratings() {", "\n}"), "'--system=[rating systems]:NAMES:_values -s , NAMES elo pi'"));
  EXPECT_TRUE(Contains(zsh, "((ratings\\:\"team ratings from played matches\"))"));
  const std::string fish = FishCompletion(Fixture);
  // The main command's options hold only as long as no command word stands on the line.
  EXPECT_TRUE(Contains(fish, "set -l main 'not __fish_seen_subcommand_from ratings'\n"));
  EXPECT_TRUE(Contains(fish, "complete -c rara-cli -n $ratings -l history -r -F -d 'The played matches'\n"));
}

TEST(OptionDocs, WhatCannotBeWrittenIsRefusedWithItsReason) {
  // This row has only the bit of ratings: onlyMain leaves it without a command, while noMain takes
  // it and lacks just rara-cli itself.
  const OptionRow orphan[] = {{"--min-games", "", "", OptionKind::Whole, Ratings, 0, "N", "games", "", "", 1, 3, ""}};
  const CommandRow onlyMain[] = {{Commands::OneMatch, "", "one match", "HOME DRAW AWAY"}};
  const CommandRow noMain[] = {{Ratings, "ratings", "team ratings", "FILE"}};
  // Each row has a single thing wrong, so the refusal does not depend on which check comes first.
  const struct {
    const char* name;
    DocTables tables;
    const char* pageTemplate;
    const char* refusal;
  } rows[] = {
      {"a row's command has no row", {orphan, onlyMain}, "@OPTIONS@\n",
       "--min-games belongs to command bit 8, which no row of CommandTable() takes"},
      {"no row for rara-cli itself", {orphan, noMain}, "@OPTIONS ratings@\n",
       "no row of CommandTable() is rara-cli itself (an empty word)"},
      {"a command with no place in the page", Fixture, ".SH OPTIONS\n@OPTIONS@\n",
       "the manual page template has no line @OPTIONS ratings@"},
      {"a place for no command", Fixture, "@OPTIONS@\n@OPTIONS ratings@\n@OPTIONS odds@\n",
       "the manual page template's line @OPTIONS odds@ names no command"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    try {
      ManPage(row.pageTemplate, row.tables);
      // Reached only if ManPage did not throw; without it a page written from wrong input would
      // pass unnoticed.
      ADD_FAILURE() << "written";
    } catch (const DocError& error) {
      EXPECT_STREQ(error.what(), row.refusal);
    }
  }
  // The completions have no template, but they refuse the same tables as the page does.
  EXPECT_THROW(BashCompletion({orphan, onlyMain}), DocError);
  EXPECT_THROW(ZshCompletion({orphan, onlyMain}), DocError);
  EXPECT_THROW(FishCompletion({orphan, onlyMain}), DocError);
}

TEST(OptionDocs, TextReachesRoffAsText) {
  // A dot or a quote at the start of a line would make roff read a request, so \& goes before it;
  // the quote inside "team's" needs nothing. A backslash becomes \e, or it would start an escape.
  const struct {
    const char* text;
    const char* roff;
  } rows[] = {
      {"-0.75: home gives 0.75", "\\-0.75: home gives 0.75"},
      {".5 is a line", "\\&.5 is a line"},
      {"'quoted' first", "\\&'quoted' first"},
      {"the team's line", "the team's line"},
      {"a\\b", "a\\eb"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(RoffText(row.text), row.roff);
  }
}

// Every market can be asked for by name, so the completions offer each.
TEST(OptionDocs, TheMarketsOfferedAreTheEnginesMarkets) {
  for (const CommandRow& command : CommandTable()) {
    const std::vector<DocOption> options = CommandOptions(ProgramTables(), command);
    const auto markets = std::find_if(options.begin(), options.end(), [](const DocOption& o) { return o.flag == "--markets"; });
    // A command that prices no grid (odds) has no --markets; one match does.
    if (command.commands != Commands::Conversion && markets == options.end()) continue;
    ASSERT_NE(markets, options.end()) << command.word;
    std::vector<std::string> expected = {"all"};
    for (const MarketKind kind : MarketKinds) expected.emplace_back(MarketKindName(kind));
    // Comparing the vectors checks the order too: "all" first, then the kinds as MarketKinds lists
    // them.
    EXPECT_EQ(markets->words, expected) << command.word;
  }
}

}  // namespace
