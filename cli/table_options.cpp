/*
 * Connects the shared option table to CLI11, storing each value as unchecked text under its long
 * flag. DefineTableOptions registers callbacks that fill `texts` while CLI11 parses, so `texts`
 * must outlive that parse. TakeEmptyValues filters the arguments, and its result is what CLI11
 * should be given.
 */
#include "cli/table_options.h"

#include <cstring>

#include <CLI/CLI.hpp>

namespace {

std::string NamesOf(const OptionRow& row) {
  return row.shortFlag.empty() ? std::string(row.flag) : std::string(row.shortFlag) + "," + std::string(row.flag);
}

}  // namespace

void DefineTableOptions(CLI::App& app, unsigned command, OptionTexts& texts) {
  for (const OptionRow& row : OptionTable()) {
    // `commands` is a set of bits, one option serving several commands.
    if ((row.commands & command) == 0) continue;
    // Copied into the callbacks, which run after this loop has ended.
    const std::string flag(row.flag);
    CLI::Option* option = nullptr;
    if (row.kind == OptionKind::Flag) {
      option = app.add_flag_function(
          NamesOf(row), [&texts, flag](std::int64_t) { texts.set(flag, ""); }, std::string(row.help));
    } else if (row.kind == OptionKind::Offer) {
      // Given once per offer, one value each time, so that the odds after
      // it stay the odds.
      const auto keep = [&texts, flag](const std::vector<std::string>& values) {
        for (const std::string& value : values) texts.set(flag, value);
      };
      option = app.add_option_function<std::vector<std::string>>(NamesOf(row), keep, std::string(row.help))
                   ->type_name(std::string(row.typeName))
                   ->allow_extra_args(false)
                   ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    } else {
      option = app.add_option_function<std::string>(
                      NamesOf(row), [&texts, flag](const std::string& value) { texts.set(flag, value); },
                      std::string(row.help))
                   ->type_name(std::string(row.typeName));
    }
    if (!row.group.empty()) option->group(std::string(row.group));
  }
}

// The kept pointers are those of `argv`, which must outlive them. From "--" on everything is kept,
// as is the first entry. For `x --rho= 2 3` the result is `x 2 3`, with rho set to an empty text.
std::vector<const char*> TakeEmptyValues(int argc, const char* const* argv, unsigned command, OptionTexts& texts) {
  std::vector<const char*> kept;
  bool options = true;
  for (int i = 0; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--") options = false;
    const OptionRow* row = nullptr;
    if (options && i > 0 && argument.starts_with("--") && argument.ends_with('=')) {
      row = OptionWithFlag(argument.substr(0, argument.size() - 1));
    }
    // Unknown options, those of other commands and flags without a value stay in, for CLI11 to
    // judge.
    if (row != nullptr && (row->commands & command) != 0 && row->kind != OptionKind::Flag) {
      texts.set(row->flag, "");
      continue;
    }
    kept.push_back(argv[i]);
  }
  return kept;
}
