#pragma once

#include <string>

#include "option_docs/doc_options.h"

// rara-cli's completion scripts for bash, zsh and fish, written from the
// tables: for each command its options, the values of those that take a
// fixed set, file names where a file is wanted, and after rara-cli the
// command words. Each throws DocError as CommandOptions() does.
std::string BashCompletion(const DocTables& tables);
std::string ZshCompletion(const DocTables& tables);
std::string FishCompletion(const DocTables& tables);

// Text in single quotes for bash and zsh: "the totals' lines" -> 'the totals'\''s lines'.
std::string ShellQuoted(std::string_view text);
