/*
 * Turns the texts of one match's or a batch's options into a checked Options record, stopping at
 * the first problem with an OptionError. OptionsOf fills one record step by step, and its helpers
 * read fields that earlier steps set, so the order of calls matters. The output format is settled
 * from the batch flag and --detail, the price format is then held against it, and the odds are
 * read last, once their own format is known. A separate path reads a lone precision text by the
 * same table rule, but gives nullopt instead of throwing.
 */
#include "frontend/match/match_options.h"

#include <algorithm>
#include <thread>

#include <fmt/format.h>

namespace {

// Counted once: the count reads a file of the system's each time, and
// Python asks for the options of every match it converts.
int DefaultJobs() {
  static const int jobs = [] {
    // hardware_concurrency may return 0 when the count is unknown, which becomes one job; 300
    // cores become MaxJobs, 256.
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : static_cast<int>(std::min<unsigned>(cores, MaxJobs));
  }();
  return jobs;
}

OutputFormat FormatNamed(const std::string& name) {
  if (name == "json") return OutputFormat::Json;
  if (name == "csv") return OutputFormat::Csv;
  if (name == "jsonl") return OutputFormat::Jsonl;
  return OutputFormat::Text;
}

// Reads options.detail, so that must be set first. A batch defaults to csv and one match to text,
// and a format written out must belong to the same kind of run.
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
  // Tests the format in force, not only one that was typed: --batch with --detail and no --format
  // is refused too, because csv is the batch's default.
  if (options.detail && options.format == OutputFormat::Csv) {
    throw OptionError(fmt::format("{} does not fit in {} csv", texts.name("--detail"), texts.name("--format")));
  }
}

// A batch returns early and leaves options.odds empty; one match must bring exactly three odds.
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
  if (texts.has("--columns")) texts.refuse("--columns", NeedsRefusal(texts.name("--batch")));
  if (odds.size() != 3) throw OptionError(fmt::format("expected three odds HOME DRAW AWAY, got {}", odds.size()));
  options.odds = odds;
  // Decimal odds stay as typed. Other formats are rewritten as decimal texts, so later code reads
  // a single format.
  if (options.oddsFormat == OddsFormat::Decimal) return;
  constexpr const char* sides[3] = {"home", "draw", "away"};
  for (int i = 0; i < 3; ++i) {
    try {
      options.odds[i] = DecimalPriceText(odds[i], options.oddsFormat);
    } catch (const CellRefusal& refusal) {
      throw OptionError(fmt::format("the {} odds: {}", sides[i], refusal.what()));
    }
  }
}

// The text output's prices may be written in another format; the machines'
// formats are decimal, always.
void CheckPriceFormat(const OptionTexts& texts, Options& options) {
  options.priceFormat = texts.oddsFormat("--price-format");
  // Only a --price-format that was given is refused, so the default passes with every output. A
  // batch is csv or jsonl by now, so it cannot take the option.
  if (texts.has("--price-format") && options.format != OutputFormat::Text) {
    throw OptionError(fmt::format("{} is for the text output; json and csv prices are decimal",
                                  texts.name("--price-format")));
  }
}

}  // namespace

std::optional<int> PrecisionFromText(const std::string& text) {
  // The name style does not matter here, since the refusal's message is dropped.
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
  // --quiet turns the progress bar off as well, so quiet has to be read first.
  options.progress = !texts.has("--no-progress") && !options.quiet;
  options.jobs = texts.has("--jobs") ? texts.whole("--jobs") : DefaultJobs();
  CheckFormat(texts, batch, options);
  CheckPriceFormat(texts, options);
  options.oddsFormat = texts.oddsFormat("--odds-format");
  options.model = ModelOptionsOf(texts, batch);
  options.markets = MarketOptionsOf(texts);
  options.offers = OfferOptionsOf(texts);
  // An offer is a book's price for one match, not for every row of a file.
  if (batch && options.offers) {
    throw OptionError(fmt::format("{} is for one match, not {}", texts.name("--offer"), texts.name("--batch")));
  }
  CheckMode(texts, odds, options);
  return options;
}
