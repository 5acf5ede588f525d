#include "ui/modelchoices.h"

#include <cmath>
#include <optional>

#include <fmt/format.h>

#include "engine/market/market_line.h"
#include "engine/number_text.h"
#include "engine/poisson_model.h"
#include "frontend/cells.h"
#include "frontend/option_table.h"

namespace {

// What the page calls a quote and each of its inputs, and the range of its
// line.
struct QuoteInput {
  const char* market;                // 大小球, 让球: the quote as a whole
  std::array<const char*, 3> names;  // each input as a message names it
  std::array<const char*, 3> labels;  // each input as its label on the page
  double lowest, highest;            // the line's range
  bool lowestIncluded;
};

const QuoteInput TotalInput = {
    "大小球", {"大小球盘口", "大球赔率", "小球赔率"}, {"盘口", "大球", "小球"}, 0, 2.0 * GoalLimit, false};
const QuoteInput HandicapInput = {"让球",
                                  {"让球盘口", "让球主队赔率", "让球客队赔率"},
                                  {"主队盘口", "主队", "客队"},
                                  -GoalLimit,
                                  GoalLimit,
                                  true};

[[noreturn]] void Refuse(std::string message) { throw ModelInputError(message); }

// A line the quote's market takes: a multiple of 0.25, as a number or a
// quarter label, within the market's range.
void CheckLine(const QuoteInput& input, const std::string& text) {
  const std::optional<double> line = LineFromText(text);
  if (!line) Refuse(fmt::format("{}必须是0.25的倍数（如2.5、2.75或2.5/3）", input.names[0]));
  if (input.lowestIncluded && !(*line >= input.lowest && *line <= input.highest)) {
    Refuse(fmt::format("{}必须在{}到{}之间", input.names[0], input.lowest, input.highest));
  }
  if (!input.lowestIncluded && !(*line > input.lowest && *line < input.highest)) {
    Refuse(fmt::format("{}必须大于{}且小于{}", input.names[0], input.lowest, input.highest));
  }
}

// What a price of each format must be, after the input's name.
std::string_view PriceRule(OddsFormat format) {
  constexpr std::array<std::string_view, 6> rules = {
      "必须是大于1的数",
      "必须是大于0的港赔",
      "必须是-1到1之间且不为0的马来赔",
      "必须是不大于-1或不小于1的印尼赔",
      "必须是不大于-100或不小于100的美式赔率",
      "必须是分数赔率（如5/2、4/5或evens），分母不为0",
  };
  return rules[static_cast<std::size_t>(format)];
}

// The price typed in `format` as the decimal text the run reads, checked
// by the cell rule as rara-cli checks it.
std::string DecimalPrice(const QuoteInput& input, int part, const std::string& text, OddsFormat format) {
  try {
    std::string decimal = DecimalPriceText(text, format);
    PriceOfText(decimal);
    return decimal;
  } catch (const CellRefusal&) {
    Refuse(fmt::format("{}{}", input.names[part], PriceRule(format)));
  }
}

OddsFormat FormatAt(int index) { return OddsFormatOfWord(OddsFormatChoices().at(index).word); }

// The quote as LINE:FIRST:SECOND with decimal prices, or nothing when all
// three are empty.
std::optional<std::string> QuoteText(const QuoteInput& input, const std::array<std::string, 3>& texts,
                                     OddsFormat format) {
  const int empty = static_cast<int>(texts[0].empty()) + texts[1].empty() + texts[2].empty();
  if (empty == 3) return std::nullopt;
  if (empty > 0) {
    Refuse(fmt::format("{}报价不完整：{}、{}、{}要么都填，要么都空", input.market, input.labels[0], input.labels[1],
                       input.labels[2]));
  }
  CheckLine(input, texts[0]);
  const std::string first = DecimalPrice(input, 1, texts[1], format);
  const std::string second = DecimalPrice(input, 2, texts[2], format);
  return fmt::format("{}:{}:{}", texts[0], first, second);
}

void CheckRho(const std::string& text) {
  std::optional<double> rho;
  try {
    rho = static_cast<double>(StrictFloat(text));
  } catch (const ConversionError&) {
  }
  if (!rho || !std::isfinite(*rho)) Refuse("ρ必须是一个数，或留空表示自动");
  if (!(*rho >= LowestRho && *rho <= HighestRho)) Refuse(fmt::format("ρ必须在{}到{}之间", LowestRho, HighestRho));
}

// The markets a block prices from the run's grid beyond the report: those
// that need no line, with five likeliest scores (enough to see where the
// grid peaks, short enough to leave the block readable), and each quoted
// market at its quoted line only, so that the fair price can be read
// against the quote. An empty line means that market was not quoted.
void SetBlockMarkets(OptionTexts& texts, const std::string& totalLine, const std::string& handicapLine) {
  std::string markets = "both_score,double_chance,draw_no_bet,correct_score";
  if (!totalLine.empty()) {
    markets += ",totals";
    texts.set("--total-lines", totalLine);
  }
  if (!handicapLine.empty()) {
    markets += ",handicaps";
    texts.set("--handicap-lines", handicapLine);
  }
  texts.set("--markets", markets);
  texts.set("--correct-scores", "5");
}

}  // namespace

const std::array<ModelChoice, 5>& MarginChoices() {
  static const std::array<ModelChoice, 5> choices = {{{"比例", "proportional"},
                                                       {"加法", "additive"},
                                                       {"幂", "power"},
                                                       {"赔率比", "odds-ratio"},
                                                       {"Shin", "shin"}}};
  return choices;
}

const std::array<ModelChoice, 6>& OddsFormatChoices() {
  static const std::array<ModelChoice, 6> choices = {{{"欧赔", "decimal"},
                                                       {"港赔", "hongkong"},
                                                       {"马来赔", "malay"},
                                                       {"印尼赔", "indonesian"},
                                                       {"美式", "american"},
                                                       {"分数", "fractional"}}};
  return choices;
}

const std::array<ModelChoice, 2>& ScoreModelChoices() {
  static const std::array<ModelChoice, 2> choices = {{{"泊松", "poisson"}, {"Dixon–Coles", "dixon-coles"}}};
  return choices;
}

Options ModelRunOptions(const ModelPageInputs& inputs, const ConversionRequest& main) {
  // The flag style, so that a message the option layer might still make
  // reads as rara-cli's would for the same run.
  OptionTexts texts(NameStyle::Flag);
  texts.set("--precision", std::to_string(main.precision));
  texts.set("--water", main.totalWaterText);
  texts.set("--margin", std::string(MarginChoices().at(inputs.margin).word));
  const ModelChoice& model = ScoreModelChoices().at(inputs.model);
  texts.set("--model", std::string(model.word));
  if (model.word == "dixon-coles" && !inputs.rho.empty()) {
    CheckRho(inputs.rho);
    texts.set("--rho", inputs.rho);
  }
  const OddsFormat prices = FormatAt(inputs.oddsFormat);
  const std::optional<std::string> total = QuoteText(TotalInput, inputs.total, prices);
  const std::optional<std::string> handicap = QuoteText(HandicapInput, inputs.handicap, prices);
  if (inputs.priceFormat != 0) texts.set("--price-format", std::string(OddsFormatChoices().at(inputs.priceFormat).word));
  if (total) texts.set("--ou", *total);
  if (handicap) texts.set("--ah", *handicap);
  SetBlockMarkets(texts, total ? inputs.total[0] : std::string(), handicap ? inputs.handicap[0] : std::string());
  return OptionsOf(texts, {main.homeOddsText, main.drawOddsText, main.awayOddsText});
}
