#include "cli/options.h"

#include "cli/table_options.h"

#include <charconv>
#include <thread>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

namespace {

constexpr const char* Usage = R"(
Usage:
  rara-cli [OPTIONS] HOME DRAW AWAY     one match
  rara-cli [OPTIONS] --batch FILE|-     every row of a CSV file, or of standard input
  rara-cli backtest [OPTIONS] FILE|-    check a method against results and markets
                                        (rara-cli backtest --help)
)";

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
  std::string make_usage(const CLI::App* app, std::string name) const override {
    return app->get_parent() == nullptr ? Usage : CLI::Formatter::make_usage(app, std::move(name));
  }
};

void DefineOptions(CLI::App& app, std::vector<std::string>& odds, OptionTexts& texts) {
  app.add_option("odds", odds, "the home, draw and away European odds of one match")->type_name("HOME DRAW AWAY");
  DefineTableOptions(app, Commands::Conversion, texts);
  app.set_version_flag("-V,--version", "rara-cli 0.1");
  app.formatter(std::make_shared<RaraFormatter>());
  app.footer(Footer);
}

int DefaultJobs() {
  const unsigned cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : static_cast<int>(std::min<unsigned>(cores, MaxJobs));
}

OutputFormat FormatNamed(const std::string& name) {
  if (name == "json") return OutputFormat::Json;
  if (name == "csv") return OutputFormat::Csv;
  if (name == "jsonl") return OutputFormat::Jsonl;
  return OutputFormat::Text;
}

void CheckFormat(const OptionTexts& texts, bool batch, Options& options) {
  options.format = batch ? OutputFormat::Csv : OutputFormat::Text;
  if (texts.has("--format")) {
    const std::string name = texts.choice("--format");
    options.format = FormatNamed(name);
    const bool batchFormat = options.format == OutputFormat::Csv || options.format == OutputFormat::Jsonl;
    if (batch && !batchFormat) {
      throw OptionError(fmt::format("{} {} is for one match; {} writes csv or jsonl", texts.name("--format"), name,
                                    texts.name("--batch")));
    }
    if (!batch && batchFormat) {
      throw OptionError(fmt::format("{} {} needs {}", texts.name("--format"), name, texts.name("--batch")));
    }
  }
  if (options.detail && options.format == OutputFormat::Csv) {
    throw OptionError(fmt::format("{} does not fit in {} csv", texts.name("--detail"), texts.name("--format")));
  }
}

void CheckMode(const OptionTexts& texts, const std::vector<std::string>& odds, Options& options) {
  if (texts.has("--batch")) {
    if (!odds.empty()) {
      throw OptionError(fmt::format("{} takes its odds from the file, not from the command line", texts.name("--batch")));
    }
    options.batch = texts.text("--batch");
    const std::vector<std::string> columns = texts.names("--columns");
    std::copy(columns.begin(), columns.end(), options.columns.begin());
    return;
  }
  if (texts.has("--columns")) throw OptionError(fmt::format("{} needs {}", texts.name("--columns"), texts.name("--batch")));
  if (odds.size() != 3) throw OptionError(fmt::format("expected three odds HOME DRAW AWAY, got {}", odds.size()));
  options.odds = odds;
}

// A leftover argument that was meant as an odds text: '-' and then neither a
// letter nor another '-' (CLI11 already takes '-' and a digit as a value).
bool LooksLikeOdds(const std::string& argument) {
  return argument.size() > 1 && argument[0] == '-' && argument[1] != '-' &&
         !std::isalpha(static_cast<unsigned char>(argument[1]));
}

// CLI11's message, with a hint where an odds text was taken for an option.
std::string ParseProblem(const CLI::App& app, const CLI::ParseError& error) {
  std::string message = error.what();
  const auto left = app.remaining();
  if (std::any_of(left.begin(), left.end(), LooksLikeOdds)) {
    message += " (put '--' before odds texts such as -.5)";
  }
  return message;
}

}  // namespace

std::optional<int> PrecisionFromText(const std::string& text) {
  OptionTexts texts(NameStyle::Flag);
  texts.set("--precision", text);
  try {
    return texts.whole("--precision");
  } catch (const OptionError&) {
    return std::nullopt;
  }
}

Options OptionsOf(const OptionTexts& texts, const std::vector<std::string>& odds) {
  Options options;
  const bool batch = texts.has("--batch");
  options.precision = texts.whole("--precision");
  options.water = texts.text("--water");
  options.detail = texts.has("--detail");
  options.output = texts.text("--output");
  options.quiet = texts.has("--quiet");
  options.progress = !texts.has("--no-progress") && !options.quiet;
  options.jobs = texts.has("--jobs") ? texts.whole("--jobs") : DefaultJobs();
  CheckFormat(texts, batch, options);
  options.model = ModelOptionsOf(texts, batch);
  options.markets = MarketOptionsOf(texts);
  CheckMode(texts, odds, options);
  return options;
}

ParseResult ParseOptions(int argc, const char* const* argv, Options& options, std::string& message) {
  CLI::App app("rara-cli: Asian handicap and over/under prices from 1X2 odds, as the rara window makes them.",
               "rara-cli");
  OptionTexts texts(NameStyle::Flag);
  std::vector<std::string> odds;
  DefineOptions(app, odds, texts);
  const std::vector<const char*> arguments = TakeEmptyValues(argc, argv, Commands::Conversion, texts);
  try {
    app.parse(static_cast<int>(arguments.size()), arguments.data());
  } catch (const CLI::CallForHelp&) {
    message = app.help();
    return ParseResult::Exit;
  } catch (const CLI::CallForVersion& version) {
    message = std::string(version.what()) + "\n";
    return ParseResult::Exit;
  } catch (const CLI::ParseError& error) {
    message = ParseProblem(app, error);
    return ParseResult::UsageError;
  }
  try {
    options = OptionsOf(texts, odds);
  } catch (const OptionError& error) {
    message = error.what();
    return ParseResult::UsageError;
  }
  return ParseResult::Run;
}
