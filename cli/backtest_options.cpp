/*
 * Turns the backtest command line into a checked BacktestOptions, or into a message for the user.
 * ParseBacktestOptions lets CLI11 collect the arguments as plain texts in a RawBacktest, and Check
 * then converts them field by field. The checking functions share one convention: they return the
 * problem as text, or nothing when all is well, and the first problem ends the check. Names are
 * checked before the model, because fitting to a market depends on that market's columns being
 * known. After a usage error the options may be partly filled and are not to be used.
 */
#include "cli/backtest_options.h"

#include <charconv>
#include <cmath>
#include <thread>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "engine/market/market_line.h"
#include "cli/model_options.h"

namespace {

constexpr const char* Footer = R"(
Prices every row of a CSV file with the calculator's method (or, with
--margin, --model, --rho or --fit-with, the market model) and checks the
prices against the final scores and against the Asian handicap and
over/under markets of the file. Rows without odds or results are counted and
skipped. A value bet is one unit on a side whose market price beats the fair
price by more than the edge; pushes return the stake and quarter lines split
it. Exit status: 0 done, 2 wrong usage or a file that cannot be read or
written.)";

// The texts CLI11 collects, checked into BacktestOptions afterwards so each
// problem gets a message naming the option and the value.
struct RawBacktest {
  // An optional field left empty means the option was not given, which matters: the columns then
  // keep the defaults of BacktestOptions, and the four model options select the market model by
  // their mere presence. The plain strings start with their default text, so a default passes the
  // same checks as a typed value.
  std::string input;
  std::optional<std::string> columns, results, ahColumns, ouColumns, by, jobs, margin, model, rho, fitWith;
  std::string ouLine = "2.5", precision = "3", water = "3.9", edge = "0.05", format = "text";
  std::string output, report;
};

// CLI11 keeps references to the fields of `raw` and writes to them during parsing, so `raw` must
// stay alive and in place until parse() has returned.
void DefineOptions(CLI::App& app, RawBacktest& raw) {
  app.add_option("file", raw.input, "the CSV file, or - for standard input")->required()->type_name("FILE");
  app.add_option("--columns", raw.columns, "the home, draw and away odds columns (default home,draw,away)")
      ->type_name("H,D,A");
  app.add_option("--results", raw.results, "the goals columns (default home_goals,away_goals)")
      ->type_name("HOME_GOALS,AWAY_GOALS");
  app.add_option("--ah-columns", raw.ahColumns, "the Asian handicap market: line (home view) and prices")
      ->type_name("LINE,HOME,AWAY");
  app.add_option("--ou-columns", raw.ouColumns, "the over/under market: prices at --ou-line, or a line column too")
      ->type_name("OVER,UNDER|LINE,OVER,UNDER");
  app.add_option("--ou-line", raw.ouLine, "the over/under line of --ou-columns OVER,UNDER (default 2.5)")
      ->type_name("LINE");
  app.add_option("--by", raw.by, "figures also per value of these columns")->type_name("COLUMN[,COLUMN]");
  app.add_option("--edge", raw.edge, "bet a side whose price beats the fair price by more than this (default 0.05)")
      ->type_name("E");
  app.add_option("-p,--precision", raw.precision, "last refinement level of the fit, 3 to 7 (default 3)")
      ->type_name("N");
  app.add_option("-w,--water", raw.water, "total water of the runs (default 3.9)")->type_name("W");
  app.add_option("--margin", raw.margin,
                 "price with the market model, removing margins by proportional (its default), additive, power, "
                 "odds-ratio or shin")
      ->type_name("METHOD");
  app.add_option("--model", raw.model, "price with the market model on poisson or dixon-coles scores")
      ->type_name("MODEL");
  app.add_option("--rho", raw.rho, "the Dixon-Coles correction, fixed (default: fitted, or -0.09 on 1X2 alone)")
      ->type_name("R");
  app.add_option("--fit-with", raw.fitWith, "the market model also fits to these quoted markets: ou, ah or ou,ah")
      ->type_name("MARKETS");
  app.add_option("--format", raw.format, "text, json or csv (default text)")->type_name("FORMAT");
  app.add_option("-j,--jobs", raw.jobs, "rows priced in parallel (default: all cores)")->type_name("N");
  app.add_option("-o,--output", raw.output, "write the figures to FILE instead of standard output")
      ->type_name("FILE");
  app.add_option("--report", raw.report, "also write an HTML page with the figures and charts")
      ->type_name("FILE.html");
  app.footer(Footer);
}

// The names of a comma-separated list, none empty, `least` to `most` of them.
std::optional<std::vector<std::string>> NameList(const std::string& text, std::size_t least, std::size_t most) {
  std::vector<std::string> names;
  std::size_t start = 0;
  // Cuts at each comma and leaves `start` behind the last one; the rest of the text is the final
  // name. "a,b" gives two names, while "a," and an empty text each give an empty name and are
  // refused. Blanks are not trimmed, so "a, b" names the column " b".
  for (std::size_t comma; (comma = text.find(',', start)) != std::string::npos; start = comma + 1) {
    names.push_back(text.substr(start, comma - start));
  }
  names.push_back(text.substr(start));
  const bool blank = std::any_of(names.begin(), names.end(), [](const auto& n) { return n.empty(); });
  if (blank || names.size() < least || names.size() > most) return std::nullopt;
  return names;
}

// One list option into `names`, when it was given.
std::optional<std::string> ReadNames(const std::optional<std::string>& text, const char* option,
                                     std::size_t least, std::size_t most, const char* wanted,
                                     std::vector<std::string>& names) {
  // Nothing returned means no problem, also when the option is absent; `names` then keeps its
  // default. It is replaced only after the whole list has passed, so a bad list leaves it as it
  // was.
  if (!text) return std::nullopt;
  auto list = NameList(*text, least, most);
  if (!list) return fmt::format("{} needs {}, not '{}'", option, wanted, *text);
  names = std::move(*list);
  return std::nullopt;
}

std::optional<std::string> CheckNames(const RawBacktest& raw, BacktestOptions& options) {
  // ReadNames fills vectors, but these two options are fixed arrays. The copies start with the
  // defaults, so copying them back is right whether or not the option was given.
  std::vector<std::string> columns(options.columns.begin(), options.columns.end());
  std::vector<std::string> results(options.results.begin(), options.results.end());
  // One row per list option, with the least and most names it takes. The rows hold references, so
  // reading a list writes straight into the local copies or into `options`.
  const struct {
    const std::optional<std::string>& text;
    const char* option;
    std::size_t least, most;
    const char* wanted;
    std::vector<std::string>& names;
  } lists[] = {
      {raw.columns, "--columns", 3, 3, "three names HOME,DRAW,AWAY", columns},
      {raw.results, "--results", 2, 2, "two names HOME_GOALS,AWAY_GOALS", results},
      {raw.ahColumns, "--ah-columns", 3, 3, "three names LINE,HOME,AWAY", options.ahColumns},
      {raw.ouColumns, "--ou-columns", 2, 3, "OVER,UNDER or LINE,OVER,UNDER", options.ouColumns},
      {raw.by, "--by", 1, 3, "one to three column names", options.by},
  };
  for (const auto& list : lists) {
    if (auto problem = ReadNames(list.text, list.option, list.least, list.most, list.wanted, list.names)) {
      return problem;
    }
  }
  // The fixed counts of 3 and 2 names in the table keep these copies within the arrays; a change
  // to one needs a change to the other.
  std::copy(columns.begin(), columns.end(), options.columns.begin());
  std::copy(results.begin(), results.end(), options.results.begin());
  return std::nullopt;
}

std::optional<double> NumberOf(const std::string& text) {
  double value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // The whole text must be a number: "0.05x" stops before the end and is refused, as is an empty
  // text. from_chars ignores the locale, so the decimal sign is a point everywhere, and it accepts
  // "inf" and "nan", which the last test keeps out.
  if (error != std::errc() || stop != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<std::string> CheckNumbers(const RawBacktest& raw, BacktestOptions& options) {
  const auto precision = PrecisionFromText(raw.precision);
  if (!precision) {
    return fmt::format("--precision must be a whole number from {} to {}, not '{}'", MinPrecision,
                       MaxPrecision, raw.precision);
  }
  options.model.precision = *precision;
  options.model.water = raw.water;
  const auto edge = NumberOf(raw.edge);
  if (!edge || *edge < 0) return fmt::format("--edge must be a number of 0 or more, not '{}'", raw.edge);
  options.edge = *edge;
  // The line is parsed only to check it. The text itself is kept, because each row receives it in
  // the same form as a line read from a column.
  if (!LineFromText(raw.ouLine)) return fmt::format("--ou-line must be a line such as 2.5, not '{}'", raw.ouLine);
  options.ouLine = raw.ouLine;
  const unsigned cores = std::thread::hardware_concurrency();
  // hardware_concurrency() may return 0 when the number of cores is unknown; one job is used then.
  // The default is capped at MaxJobs, the same limit a typed value must keep.
  options.jobs = cores == 0 ? 1 : static_cast<int>(std::min<unsigned>(cores, MaxJobs));
  if (raw.jobs) {
    int jobs = 0;
    const char* end = raw.jobs->data() + raw.jobs->size();
    const auto [stop, error] = std::from_chars(raw.jobs->data(), end, jobs);
    // A number too large for an int is reported by from_chars as an error, so it gets the same
    // message as "0" or "4x".
    if (error != std::errc() || stop != end || jobs < 1 || jobs > MaxJobs) {
      return fmt::format("--jobs must be a whole number from 1 to {}, not '{}'", MaxJobs, *raw.jobs);
    }
    options.jobs = jobs;
  }
  return std::nullopt;
}

std::optional<std::string> CheckFitWith(const std::string& text, ModelSettings& model) {
  // Each known name sets one flag, and the number of flags set must equal the number of names.
  // That one comparison refuses unknown names and repeats: "ou,ah" sets two for two names, while
  // "ou,ou" and "ou,xx" set one for two. It relies on both flags being false on entry.
  const auto names = NameList(text, 1, 2);
  if (names) {
    for (const std::string& name : *names) {
      if (name == "ou") model.fitTotal = true;
      if (name == "ah") model.fitHandicap = true;
    }
    if ((model.fitTotal ? 1u : 0u) + (model.fitHandicap ? 1u : 0u) == names->size()) return std::nullopt;
  }
  return fmt::format("--fit-with needs ou, ah or ou,ah, not '{}'", text);
}

// Any of the market model's options asks for the market model; the others
// keep its defaults.
std::optional<std::string> CheckModel(const RawBacktest& raw, BacktestOptions& options) {
  if (!raw.margin && !raw.model && !raw.rho && !raw.fitWith) return std::nullopt;
  MarketModelOptions market;
  if (auto problem = CheckModelMethod(raw.margin, raw.model, raw.rho, market)) return problem;
  // Set only once the method options have passed. With --fit-with alone, `market` still gets here,
  // so that option by itself also switches to the market model.
  options.model.market = market;
  if (raw.fitWith) {
    if (auto problem = CheckFitWith(*raw.fitWith, options.model)) return problem;
    // Reads the column lists that CheckNames has filled; run before it, this would refuse every
    // --fit-with.
    if (options.model.fitTotal && options.ouColumns.empty()) return "--fit-with ou needs --ou-columns";
    if (options.model.fitHandicap && options.ahColumns.empty()) return "--fit-with ah needs --ah-columns";
  }
  return std::nullopt;
}

std::optional<std::string> Check(const RawBacktest& raw, BacktestOptions& options) {
  options.input = raw.input;
  options.output = raw.output;
  options.report = raw.report;
  if (raw.format == "text") {
    options.format = OutputFormat::Text;
  } else if (raw.format == "json") {
    options.format = OutputFormat::Json;
  } else if (raw.format == "csv") {
    options.format = OutputFormat::Csv;
  } else {
    return fmt::format("--format must be text, json or csv, not '{}'", raw.format);
  }
  // The order decides which problem the user hears of first when there are several, and CheckModel
  // has to stay after CheckNames.
  if (auto problem = CheckNames(raw, options)) return problem;
  if (auto problem = CheckNumbers(raw, options)) return problem;
  return CheckModel(raw, options);
}

}  // namespace

ParseResult ParseBacktestOptions(int argc, const char* const* argv, BacktestOptions& options,
                                 std::string& message) {
  CLI::App app("rara-cli backtest: how the calculator's prices would have done against real results and markets.\n"
               "  rara-cli backtest [OPTIONS] FILE|-",
               "rara-cli backtest");
  RawBacktest raw;
  DefineOptions(app, raw);
  try {
    // CLI11 takes argv[0] as the program's name and reads options from argv[1] on. Its CallForHelp
    // is itself a ParseError, so it must be caught first, or asking for help would count as wrong
    // usage.
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    message = app.help();
    return ParseResult::Exit;
  } catch (const CLI::ParseError& error) {
    message = error.what();
    return ParseResult::UsageError;
  }
  if (auto problem = Check(raw, options)) {
    message = *problem;
    return ParseResult::UsageError;
  }
  return ParseResult::Run;
}
