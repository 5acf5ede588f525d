#pragma once

#include <array>
#include <string>
#include <string_view>

#include "engine/conversion.h"
#include "engine/market/market_model.h"
#include "frontend/match/match_options.h"

// What the 模型 page asks of the market model, as the user typed it, and
// how it becomes the options rara-cli would take for the same run. The page
// has no rules of its own: the option table's checks judge its inputs, as
// they judge rara-cli's, and the page words their refusal in Chinese
// (ui/refusalwords.h); the odds, precision and total water come from the
// main window as the texts its own run reads, and the engine judges them as
// it judges the window's.

// One choice of a drop-down: the caption the page shows and the word the
// option table takes.
struct ModelChoice {
  std::string_view caption;  // "比例"
  std::string_view word;     // "proportional"
};

// The margin methods and score models in the order the page lists them;
// the first of each is the default.
const std::array<ModelChoice, 5>& MarginChoices();
const std::array<ModelChoice, 2>& ScoreModelChoices();
// The odds formats (frontend/common/odds_format.h) in the order of the enum, as the
// page names them: 欧赔, 港赔, 马来赔, 印尼赔, 美式, 分数.
const std::array<ModelChoice, 6>& OddsFormatChoices();

// The page's inputs. A quote's three texts are all empty for no quote.
struct ModelPageInputs {
  int margin = 0;  // index into MarginChoices()
  int model = 0;   // index into ScoreModelChoices()
  std::string rho;  // empty: 自动 (fitted, or the default ρ); Dixon–Coles only
  std::array<std::string, 3> total;     // line, over, under
  std::array<std::string, 3> handicap;  // home line, home, away
  // Indices into OddsFormatChoices(): how the quotes' prices are typed, and
  // how the block writes its prices. The main window's odds stay decimal.
  int oddsFormat = 0, priceFormat = 0;
  // A book's price at each quoted line, in the quotes' format, with the side
  // it is for (0: over or home, 1: under or away), and the bankroll the
  // stakes are shares of; empty texts for none and for the default 100.
  int totalOfferSide = 0, handicapOfferSide = 0;
  std::string totalOffer, handicapOffer, bankroll;
};

// The options of the run: the main window's request with the page's
// choices, and the markets a block shows from the run's grid (both teams to
// score, double chance, draw no bet, the five likeliest scores, and totals
// and handicaps at the quoted lines when quoted), checked as rara-cli checks
// its options. A quote is its three texts joined as LINE:FIRST:SECOND, so a
// quote given in part is refused as rara-cli refuses "2.5::1.95". Throws
// OptionError, with its refusal's code, for the first input that will not
// do, in rara-cli's order (ρ, then the over/under, then the handicap).
//   rho "0.5" with 泊松               -> ignored: ρ is Dixon–Coles' alone
//   rho "2" with Dixon–Coles          -> NumberOutOfRange of --rho: "ρ必须在-1到1之间"
//   total {"2.3", "1.9", "1.95"}      -> NotALine of --ou's line
//   total {"16", "1.9", "1.95"}       -> QuotedTotalTooHigh of --ou's line
//   handicap {"-0.5", "", "1.9"}      -> NotAQuote of --ah
//   total {"2.5", "1.5", "0.9"}, 马来赔 -> NotAFormatPrice of --ou's over price
// An offered price stands at its market's quoted line and becomes an
// --offer of the run, its price read by the shared reader:
//   totalOffer "2.1" without a total quote -> Needs of --offer: "大小球投注赔率需要先填大小球报价"
//   handicapOffer "1" with a handicap quote -> PriceNotAboveOne of --offer: "让球投注赔率必须是大于1的数"
//   bankroll "0" with an offer              -> NotAbove of --bankroll: "本金必须是大于0的数"
Options ModelRunOptions(const ModelPageInputs& inputs, const ConversionRequest& main);
