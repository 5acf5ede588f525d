#pragma once

#include <string>
#include <string_view>

#include "option_docs/doc_options.h"

// rara-cli's manual page: the hand-written template with each line
// "@OPTIONS@" (rara-cli's own options) or "@OPTIONS WORD@" (the options of
// the command WORD) replaced by that command's entries, grouped under .SS
// headings as --help groups them. Throws DocError when a command has no such
// line, or a line names no command:
//   ".SH OPTIONS\n@OPTIONS@\n" with the command backtest -> throws
//     "the manual page template has no line @OPTIONS backtest@"
//   "@OPTIONS ratings@" without a command ratings -> throws
//     "the manual page template's line @OPTIONS ratings@ names no command"
std::string ManPage(std::string_view pageTemplate, const DocTables& tables);

// Text as roff prints it, not as requests or escapes:
//   "-0.75: home gives 0.75" -> "\-0.75: home gives 0.75"
//   ".5 or 'a'" -> "\&.5 or 'a'"
//   "a\b" -> "a\eb"
std::string RoffText(std::string_view text);
