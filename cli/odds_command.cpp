/*
 * Shows one price in six odds formats, with the probability it implies. OddsCommand parses the
 * arguments and has WriteEveryFormat fill a string, which is printed only when the whole table was
 * made. Bad options end in a usage error, while a price that its format refuses is reported
 * through Complain.
 */
#include "cli/odds_command.h"

#include <cstdio>
#include <iostream>
#include <sstream>

#include <CLI/CLI.hpp>
#include <fmt/format.h>
#include <fmt/ostream.h>

#include "cli/command_end.h"
#include "cli/table_options.h"
#include "frontend/common/cells.h"
#include "frontend/common/option_table.h"
#include "frontend/common/printable.h"

namespace {

// The rows are printed in this order.
constexpr OddsFormat Formats[] = {OddsFormat::Decimal,    OddsFormat::HongKong, OddsFormat::Malay,
                                  OddsFormat::Indonesian, OddsFormat::American, OddsFormat::Fractional};

constexpr const char* Footer = R"(
Prints the price in every format rara reads (--odds-format names them) and
the probability it implies, 1 over the decimal price, each to six
significant digits (as 1e+25 from 10^21 up, as 1e-07 below 0.000001); a
fraction is exact, in lowest terms, while its numbers have at most 21
digits.)";

}  // namespace

void WriteEveryFormat(const std::string& text, OddsFormat format, std::ostream& out) {
  // Checked before anything is written: a refusal leaves `out` as it was.
  const std::string probability = ShownProbability(text, format);
  for (OddsFormat shown : Formats) {
    // Names are padded to 13 characters so the values line up: "decimal" gets six spaces,
    // "hongkong" five.
    fmt::print(out, "{:<13}{}\n", OddsFormatWord(shown), ShownPriceIn(text, format, shown));
  }
  fmt::print(out, "{:<13}{}\n", "probability", probability);
}

ExitStatus OddsCommand(int argc, const char* const* argv) {
  CLI::App app("rara-cli odds: a price in every format, and the probability it implies.\n"
               "  rara-cli odds [OPTIONS] VALUE",
               "rara-cli odds");
  OptionTexts texts(NameStyle::Flag);
  std::string value;
  app.add_option("value", value, "the price, written in --odds-format")->required()->type_name("VALUE");
  DefineTableOptions(app, Commands::Odds, texts);
  app.footer(Footer);
  const std::vector<const char*> arguments = TakeEmptyValues(argc, argv, Commands::Odds, texts);
  try {
    app.parse(static_cast<int>(arguments.size()), arguments.data());
  } catch (const CLI::CallForHelp&) {
    // CLI11 derives CallForHelp from ParseError, so this handler must stand before the next one,
    // or --help would end as a usage error.
    return PrintMessage(app.help());
  } catch (const CLI::ParseError& error) {
    fmt::print(std::cerr, "rara-cli: error: {}\nrara-cli: see rara-cli odds --help\n", error.what());
    return ExitStatus::Usage;
  }
  std::ostringstream out;
  try {
    // The format's text exists only after the parse, so an unknown format shows up here as an
    // OptionError and needs its own handler.
    WriteEveryFormat(value, texts.oddsFormat("--odds-format"), out);
  } catch (const OptionError& error) {
    fmt::print(std::cerr, "rara-cli: error: {}\nrara-cli: see rara-cli odds --help\n", error.what());
    return ExitStatus::Usage;
  } catch (const CellRefusal& refusal) {
    return Complain(Printable(refusal.what()));
  }
  return PrintMessage(out.str());
}
