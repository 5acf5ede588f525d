/*
 * Reads the command lines of the conversion, backtest and ratings commands into their options
 * records. Each of the three entry points builds its own CLI11 app, binds it to local texts,
 * passes the arguments through TakeEmptyValues and hands the rest to the shared Parse template.
 * Parse runs CLI11 first and the command's own check second, and turns the exceptions of both into
 * a ParseResult and a message. Nothing is printed here: the caller gets the help, version or error
 * text in `message`.
 */
#include "cli/options.h"

#include "cli/table_options.h"

#include <charconv>
#include <thread>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

namespace {

// Fixed text that stands in for CLI11's generated usage, so a new command or a changed call shape
// has to be added by hand.
constexpr const char* Usage = R"(
Usage:
  rara-cli [OPTIONS] HOME DRAW AWAY     one match
  rara-cli [OPTIONS] --batch FILE|-     every row of a CSV file, or of standard input
  rara-cli backtest [OPTIONS] FILE|-    check a method against results and markets
                                        (rara-cli backtest --help)
  rara-cli ratings [OPTIONS] FILE|-     team strengths fitted from results, and
                                        fixtures priced from them (rara-cli ratings --help)
)";

// The exit statuses listed here are plain text; keep them in step with what the commands return.
constexpr const char* Footer = R"(Examples:
  rara-cli 1.22 5.35 12.29
  rara-cli -p 5 -w 3.8 --format json 2.1 3.4 3.6
  rara-cli --batch season.csv --columns odds_home,odds_draw,odds_away -o priced.csv

One match prints the four rates and the ten report lines the window shows;
--format json prints the same run as one object: the inputs, the return
rate and probabilities, the expectations, every ranked line of both markets,
the report lines and the error. An odds text may start with '-' when a digit
follows (rara-cli 2 -4 -4); any other text starting with '-' goes after '--'
(rara-cli -- -.5 2 3).

--batch reads a CSV with a header line and columns home, draw and away (any
case; --columns picks others), optionally precision and water per row. Every
input row is written, in order: its cells unchanged, then the results (return
rate, probabilities, expectations, the three reported lines of each market)
and an error column; cells beyond the header's come last. --format jsonl
writes one object per row. README.md, "Command line", names every column and
key. -o FILE replaces FILE only once the run has written something, whole.

Exit status:
  0    every match converted
  1    a conversion failed, or some rows of a batch did
  2    wrong usage, an input that cannot be read or used, or an output that
       cannot be written
  130  stopped by Ctrl+C (SIGINT); a batch keeps the whole rows it wrote
  143  stopped by SIGTERM, as after Ctrl+C)";

// CLI11's help with our usage section in place of the one it makes up,
// which knows neither the three odds nor --batch.
class RaraFormatter : public CLI::Formatter {
 public:
  // Only an app without a parent gets the fixed text; a subcommand would fall back to CLI11's own
  // usage. The formatter is installed by DefineOptions alone, so the backtest and ratings apps
  // keep the generated usage.
  std::string make_usage(const CLI::App* app, std::string name) const override {
    return app->get_parent() == nullptr ? Usage : CLI::Formatter::make_usage(app, std::move(name));
  }
};

// The odds are not marked as required, because a --batch run has none, and their number is not
// limited here. `odds` and `texts` are filled during the parse, so both must outlive it.
void DefineOptions(CLI::App& app, std::vector<std::string>& odds, OptionTexts& texts) {
  app.add_option("odds", odds, "the home, draw and away European odds of one match")->type_name("HOME DRAW AWAY");
  DefineTableOptions(app, Commands::Conversion, texts);
  app.set_version_flag("-V,--version", "rara-cli 0.1");
  app.formatter(std::make_shared<RaraFormatter>());
  app.footer(Footer);
}

// A leftover argument that was meant as an odds text: '-' and then neither a
// letter nor another '-' (CLI11 already takes '-' and a digit as a value).
bool LooksLikeOdds(const std::string& argument) {
  // "-.5" passes; "-", "--x" and "-x" do not. The cast matters because isalpha is undefined for a
  // negative char, which a byte above 127 can be.
  return argument.size() > 1 && argument[0] == '-' && argument[1] != '-' &&
         !std::isalpha(static_cast<unsigned char>(argument[1]));
}

// CLI11's message, with a hint where an odds text was taken for an option.
std::string ParseProblem(const CLI::App& app, const CLI::ParseError& error) {
  std::string message = error.what();
  const auto left = app.remaining();
  // One leftover that looks like a price is enough for the hint, whichever error CLI11 reported.
  if (std::any_of(left.begin(), left.end(), LooksLikeOdds)) {
    message += " (put '--' before odds texts such as -.5)";
  }
  return message;
}

constexpr const char* BacktestFooter = R"(
Prices every row of a CSV file with the calculator's method (or, with
--margin, --model, --rho or --fit-with, the market model) and checks the
prices against the final scores and against the Asian handicap and
over/under markets of the file. Rows without odds or results are counted and
skipped. A value bet is one unit on a side whose market price beats the fair
price by more than the edge; pushes return the stake and quarter lines split
it.

Exit status: 0 every row checked; 1 some rows skipped (their reasons on
standard error unless --quiet); 2 wrong usage, an input that cannot be read
or used, or a file that cannot be written; 130 or 143 stopped by Ctrl+C or
SIGTERM, with nothing written.)";

constexpr const char* RatingsFooter = R"(
Fits each team's attack and defence, a home advantage and (Dixon-Coles) the
low-score correction rho to the results before --until, by maximum weighted
likelihood: a match counts exp(-XI x days before --until). With --by each
value of the column is fitted apart, and so are teams that never met,
directly or through other teams. --fixtures prices each row of a CSV file
(home_team, away_team, and the --by column) from the fit; a team the fit
never saw takes its group's prior, flagged in the prior column.

Exit status: 0 fitted (and every fixture priced); 1 some fixtures not
priced, or a fit that did not converge; 2 wrong usage, results that cannot
be read or fitted, or a file that cannot be written.)";

// The file is required, so leaving it out is already a CLI11 parse error and BacktestOptionsOf is
// not reached.
void DefineBacktestOptions(CLI::App& app, std::string& input, OptionTexts& texts) {
  app.add_option("file", input, "the CSV file, or - for standard input")->required()->type_name("FILE");
  DefineTableOptions(app, Commands::Backtest, texts);
  app.footer(BacktestFooter);
}

}  // namespace

namespace {

// CLI11 over the arguments, then the texts it collected checked into
// `options` by `check`; with `oddsHint`, a parse error says where to put
// odds texts that start with '-'.
template <typename Checked, typename Check>
ParseResult Parse(CLI::App& app, const std::vector<const char*>& arguments, bool oddsHint, Check check,
                  Checked& options, std::string& message) {
  try {
    app.parse(static_cast<int>(arguments.size()), arguments.data());
  } catch (const CLI::CallForHelp&) {
    // Help and version requests are ParseErrors in CLI11 too, so their handlers must come before
    // the general one, or --help would be reported as wrong usage.
    message = app.help();
    return ParseResult::Exit;
  } catch (const CLI::CallForVersion& version) {
    // The version text set in DefineOptions has no line end of its own.
    message = std::string(version.what()) + "\n";
    return ParseResult::Exit;
  } catch (const CLI::ParseError& error) {
    message = oddsHint ? ParseProblem(app, error) : error.what();
    return ParseResult::UsageError;
  }
  try {
    // Runs only after a successful parse, since `check` reads the texts that the parse filled in.
    // The assignment happens only if `check` returns, so after an OptionError `options` is as the
    // caller passed it.
    options = check();
  } catch (const OptionError& error) {
    message = error.what();
    return ParseResult::UsageError;
  }
  return ParseResult::Run;
}

}  // namespace

// `message` is set for Exit and UsageError but left untouched for Run, so the caller should look
// at the result first.
ParseResult ParseOptions(int argc, const char* const* argv, Options& options, std::string& message) {
  CLI::App app("rara-cli: Asian handicap and over/under prices from 1X2 odds, as the rara window makes them.",
               "rara-cli");
  OptionTexts texts(NameStyle::Flag);
  std::vector<std::string> odds;
  DefineOptions(app, odds, texts);
  // The parser gets this returned list, not argv. CLI11 skips the first element as the program's
  // name, so the list has to start with an entry that is not an argument.
  const std::vector<const char*> arguments = TakeEmptyValues(argc, argv, Commands::Conversion, texts);
  // The lambda captures by reference because `texts` and `odds` are still to be filled when it is
  // made; a copy taken here would miss what Parse reads. The hint is on, as this command takes
  // prices as bare arguments.
  return Parse(app, arguments, true, [&] { return OptionsOf(texts, odds); }, options, message);
}

ParseResult ParseBacktestOptions(int argc, const char* const* argv, BacktestOptions& options,
                                 std::string& message) {
  CLI::App app("rara-cli backtest: how the calculator's prices would have done against real results and markets.\n"
               "  rara-cli backtest [OPTIONS] FILE|-",
               "rara-cli backtest");
  OptionTexts texts(NameStyle::Flag);
  std::string input;
  DefineBacktestOptions(app, input, texts);
  const std::vector<const char*> arguments = TakeEmptyValues(argc, argv, Commands::Backtest, texts);
  // No odds hint here: the one bare argument is a file name, so advice about odds texts would
  // mislead.
  return Parse(app, arguments, false, [&] { return BacktestOptionsOf(texts, input); }, options, message);
}

ParseResult ParseRatingsOptions(int argc, const char* const* argv, RatingsRequest& options, std::string& message) {
  CLI::App app("rara-cli ratings: each team's attack and defence fitted from past results, and fixtures priced "
               "from them.\n  rara-cli ratings [OPTIONS] FILE|-",
               "rara-cli ratings");
  OptionTexts texts(NameStyle::Flag);
  std::string input;
  app.add_option("file", input, "the results CSV (date, home_team, away_team, home_goals, away_goals), or -")
      ->required()
      ->type_name("FILE");
  // Commands::Ratings picks this command's options from the shared table; the same value goes to
  // TakeEmptyValues below, and the two must agree.
  DefineTableOptions(app, Commands::Ratings, texts);
  app.footer(RatingsFooter);
  const std::vector<const char*> arguments = TakeEmptyValues(argc, argv, Commands::Ratings, texts);
  // RatingsRequestOf makes the final check, so a problem it throws as an OptionError comes back as
  // UsageError, just like a CLI11 error.
  return Parse(app, arguments, false, [&] { return RatingsRequestOf(texts, input); }, options, message);
}
