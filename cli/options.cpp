#include "cli/options.h"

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

// The raw texts CLI11 collects; checked into Options afterwards so each
// problem gets a message that names the option and the value.
struct RawOptions {
  std::vector<std::string> odds;
  std::string precision = std::to_string(MinPrecision);
  std::string water = std::string(DefaultTotalWaterText);
  std::optional<std::string> format;
  bool detail = false;
  std::optional<std::string> batch;
  std::optional<std::string> columns;
  std::optional<std::string> jobs;
  std::string output;
  bool noProgress = false;
  bool quiet = false;
  RawModelOptions model;
};

void DefineOptions(CLI::App& app, RawOptions& raw) {
  app.add_option("odds", raw.odds, "the home, draw and away European odds of one match")
      ->type_name("HOME DRAW AWAY");
  app.add_option("-p,--precision", raw.precision,
                 fmt::format("last refinement level of the fit, {} to {} (default {})", MinPrecision,
                             MaxPrecision, MinPrecision))
      ->type_name("N");
  app.add_option("-w,--water", raw.water,
                 fmt::format("total water the reported prices add up to (default {})", DefaultTotalWaterText))
      ->type_name("W");
  app.add_option("--format", raw.format, "text or json (one match), csv or jsonl (--batch)")->type_name("FORMAT");
  app.add_flag("--detail", raw.detail, "also the fit level by level, the expectations and all ranked lines");
  app.add_option("--batch", raw.batch, "convert every row of a CSV file, or of standard input with -")
      ->type_name("FILE");
  app.add_option("--columns", raw.columns, "the home, draw and away columns of --batch")->type_name("H,D,A");
  app.add_option("-j,--jobs", raw.jobs, "rows converted in parallel (default: all cores)")->type_name("N");
  app.add_option("-o,--output", raw.output, "write to FILE instead of standard output (- is standard output)")
      ->type_name("FILE");
  app.add_flag("--no-progress", raw.noProgress, "no progress bar on the terminal during --batch");
  app.add_flag("-q,--quiet", raw.quiet, "no progress bar and no summary of failed rows; errors still show");
  DefineModelOptions(app, raw.model);
  app.set_version_flag("-V,--version", "rara-cli 0.1");
  app.formatter(std::make_shared<RaraFormatter>());
  app.footer(Footer);
}

// A whole number from `low` to `high`, all of the text; nothing else.
std::optional<int> WholeInRange(const std::string& text, int low, int high) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || stop != end || value < low || value > high) return std::nullopt;
  return value;
}

int DefaultJobs() {
  const unsigned cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : static_cast<int>(std::min<unsigned>(cores, MaxJobs));
}

std::optional<OutputFormat> FormatNamed(const std::string& name) {
  if (name == "text") return OutputFormat::Text;
  if (name == "json") return OutputFormat::Json;
  if (name == "csv") return OutputFormat::Csv;
  if (name == "jsonl") return OutputFormat::Jsonl;
  return std::nullopt;
}

std::optional<std::string> CheckNumbers(const RawOptions& raw, Options& options) {
  const auto precision = PrecisionFromText(raw.precision);
  if (!precision) {
    return fmt::format("--precision must be a whole number from {} to {}, not '{}'", MinPrecision,
                       MaxPrecision, raw.precision);
  }
  options.precision = *precision;
  options.jobs = DefaultJobs();
  if (raw.jobs) {
    const auto jobs = WholeInRange(*raw.jobs, 1, MaxJobs);
    if (!jobs) return fmt::format("--jobs must be a whole number from 1 to {}, not '{}'", MaxJobs, *raw.jobs);
    options.jobs = *jobs;
  }
  return std::nullopt;
}

std::optional<std::string> CheckFormat(const RawOptions& raw, Options& options) {
  const bool batch = raw.batch.has_value();
  options.format = batch ? OutputFormat::Csv : OutputFormat::Text;
  if (raw.format) {
    const auto format = FormatNamed(*raw.format);
    if (!format) return fmt::format("--format must be text, json, csv or jsonl, not '{}'", *raw.format);
    const bool batchFormat = *format == OutputFormat::Csv || *format == OutputFormat::Jsonl;
    if (batch && !batchFormat) return fmt::format("--format {} is for one match; --batch writes csv or jsonl", *raw.format);
    if (!batch && batchFormat) return fmt::format("--format {} needs --batch", *raw.format);
    options.format = *format;
  }
  if (raw.detail && options.format == OutputFormat::Csv) return "--detail does not fit in --format csv";
  return std::nullopt;
}

std::optional<std::string> CheckColumns(const std::string& text, Options& options) {
  std::vector<std::string> names;
  std::size_t start = 0;
  for (std::size_t comma; (comma = text.find(',', start)) != std::string::npos; start = comma + 1) {
    names.push_back(text.substr(start, comma - start));
  }
  names.push_back(text.substr(start));
  const bool blank = std::any_of(names.begin(), names.end(), [](const auto& n) { return n.empty(); });
  if (names.size() != 3 || blank) return fmt::format("--columns needs three names HOME,DRAW,AWAY, not '{}'", text);
  std::copy(names.begin(), names.end(), options.columns.begin());
  return std::nullopt;
}

std::optional<std::string> CheckMode(const RawOptions& raw, Options& options) {
  if (raw.batch) {
    if (!raw.odds.empty()) return "--batch takes its odds from the file, not from the command line";
    options.batch = raw.batch;
    if (raw.columns) return CheckColumns(*raw.columns, options);
    return std::nullopt;
  }
  if (raw.columns) return "--columns needs --batch";
  if (raw.odds.size() != 3) {
    return fmt::format("expected three odds HOME DRAW AWAY, got {}", raw.odds.size());
  }
  options.odds = raw.odds;
  return std::nullopt;
}

std::optional<std::string> Check(const RawOptions& raw, Options& options) {
  options.water = raw.water;
  options.detail = raw.detail;
  options.output = raw.output;
  options.quiet = raw.quiet;
  options.progress = !raw.noProgress && !raw.quiet;
  if (auto problem = CheckNumbers(raw, options)) return problem;
  if (auto problem = CheckFormat(raw, options)) return problem;
  if (auto problem = CheckModelOptions(raw.model, raw.batch.has_value(), options.model)) return problem;
  return CheckMode(raw, options);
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
  return WholeInRange(text, MinPrecision, MaxPrecision);
}

ParseResult ParseOptions(int argc, const char* const* argv, Options& options, std::string& message) {
  CLI::App app("rara-cli: Asian handicap and over/under prices from 1X2 odds, as the rara window makes them.",
               "rara-cli");
  RawOptions raw;
  DefineOptions(app, raw);
  try {
    app.parse(argc, argv);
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
  if (auto problem = Check(raw, options)) {
    message = *problem;
    return ParseResult::UsageError;
  }
  return ParseResult::Run;
}
