#include "ui/modelchoices.h"

#include <optional>

#include <fmt/format.h>

#include "frontend/common/odds_format.h"
#include "frontend/common/option_table.h"

namespace {

// A price typed in the page's format as the decimal text --ou and --ah
// read, by the shared reader; a price it cannot give is refused as the
// option's, with the part it stood in. An empty text stays empty, for the
// option's own refusal of a quote given in part.
std::string DecimalPrice(const std::string& text, OddsFormat format, std::string_view flag, int part) {
  if (text.empty() || format == OddsFormat::Decimal) return text;
  try {
    return DecimalPriceText(text, format);
  } catch (const CellRefusal& error) {
    Refusal refusal = error.refusal();
    refusal.where = std::string(flag);
    refusal.option = std::string(flag);
    refusal.part = part;
    throw OptionError(std::move(refusal));
  }
}

OddsFormat FormatAt(int index) { return OddsFormatOfWord(OddsFormatChoices().at(index).word); }

// A quote's three texts as --ou and --ah take them, the prices in decimal,
// or nothing when all three are empty.
std::optional<std::string> QuoteText(const std::array<std::string, 3>& texts, OddsFormat format,
                                     std::string_view flag) {
  if (texts[0].empty() && texts[1].empty() && texts[2].empty()) return std::nullopt;
  return fmt::format("{}:{}:{}", texts[0], DecimalPrice(texts[1], format, flag, 1),
                     DecimalPrice(texts[2], format, flag, 2));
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

// The offer typed for a quoted market, as --offer at the quote's line, the
// price decimal as the quotes' are.
struct OfferInput {
  const char* word;       // the option's market word
  std::array<const char*, 2> sides;
  const char* quoteFlag;  // the quote it stands at
  int part;               // how a refusal names it
};
const OfferInput TotalOffer = {"totals", {"over", "under"}, "--ou", 0};
const OfferInput HandicapOffer = {"handicaps", {"home", "away"}, "--ah", 1};

// A refusal of the offer typed for `input`'s market: part 0 the total's,
// 1 the handicap's, as the page names them.
[[noreturn]] void RefuseOffer(const OfferInput& input, Refusal refusal) {
  refusal.where = refusal.option = "--offer";
  refusal.part = input.part;
  throw OptionError(std::move(refusal));
}

std::optional<std::string> OfferText(const OfferInput& input, const std::string& price, int side,
                                     const std::optional<std::string>& quote, const std::string& line,
                                     OddsFormat format) {
  if (price.empty()) return std::nullopt;
  // The page's offer stands at its quote's line, which only the quote gives.
  if (!quote) {
    Refusal refusal(RefusalCode::Needs);
    refusal.wanted = input.quoteFlag;
    RefuseOffer(input, std::move(refusal));
  }
  std::string decimal;
  try {
    decimal = format == OddsFormat::Decimal ? price : DecimalPriceText(price, format);
    PriceOfText(decimal);
  } catch (const CellRefusal& error) {
    RefuseOffer(input, error.refusal());
  }
  return fmt::format("{}:{}:{}:{}", input.word, input.sides.at(side), line, decimal);
}

void SetOffers(OptionTexts& texts, const ModelPageInputs& inputs, const std::optional<std::string>& total,
               const std::optional<std::string>& handicap, OddsFormat format) {
  const std::optional<std::string> offers[] = {
      OfferText(TotalOffer, inputs.totalOffer, inputs.totalOfferSide, total, inputs.total[0], format),
      OfferText(HandicapOffer, inputs.handicapOffer, inputs.handicapOfferSide, handicap, inputs.handicap[0], format)};
  bool any = false;
  for (const std::optional<std::string>& offer : offers) {
    if (offer) texts.set("--offer", *offer);
    any = any || offer.has_value();
  }
  if (!any || inputs.bankroll.empty()) return;
  texts.set("--bankroll", inputs.bankroll);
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
  // The flag style: a refusal's English words, shown where no Chinese ones
  // exist, then read as rara-cli's for the same run.
  OptionTexts texts(NameStyle::Flag);
  texts.set("--precision", std::to_string(main.precision));
  texts.set("--water", main.totalWaterText);
  texts.set("--margin", std::string(MarginChoices().at(inputs.margin).word));
  const ModelChoice& model = ScoreModelChoices().at(inputs.model);
  texts.set("--model", std::string(model.word));
  if (model.word == "dixon-coles" && !inputs.rho.empty()) texts.set("--rho", inputs.rho);
  const OddsFormat prices = FormatAt(inputs.oddsFormat);
  const std::optional<std::string> total = QuoteText(inputs.total, prices, "--ou");
  const std::optional<std::string> handicap = QuoteText(inputs.handicap, prices, "--ah");
  if (inputs.priceFormat != 0) texts.set("--price-format", std::string(OddsFormatChoices().at(inputs.priceFormat).word));
  if (total) texts.set("--ou", *total);
  if (handicap) texts.set("--ah", *handicap);
  SetOffers(texts, inputs, total, handicap, prices);
  SetBlockMarkets(texts, total ? inputs.total[0] : std::string(), handicap ? inputs.handicap[0] : std::string());
  return OptionsOf(texts, {main.homeOddsText, main.drawOddsText, main.awayOddsText});
}
