#pragma once

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/conversion.h"
#include "engine/market/market_model.h"
#include "frontend/match_options.h"

// What the 模型 page asks of the market model, as the user typed it, and
// how it becomes the options rara-cli would take for the same run. The page
// checks its own inputs here, with Chinese messages that name the input and
// what is wrong with it; the odds, precision and total water come from the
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
// The odds formats (frontend/odds_format.h) in the order of the enum, as the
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
};

// One of the page's own inputs that will not do; what() is the message the
// user sees, in UTF-8.
class ModelInputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The fixed ρ the page takes: from −1 to 1, the widest range any pair of
// expectations leaves (the fit may narrow it, and the engine then refuses
// the run with its own message).
constexpr double LowestRho = -1, HighestRho = 1;

// Checks the page's inputs and returns the options of the run: the main
// window's request with the page's choices, and the markets a block shows
// from the run's grid (both teams to score, double chance, draw no bet, the
// five likeliest scores, and totals and handicaps at the quoted lines when
// quoted). Throws ModelInputError for the
// first input that will not do, in the page's order.
//   rho "0.5" with 泊松               -> ignored: ρ is Dixon–Coles' alone
//   rho "2" with Dixon–Coles          -> "ρ必须在-1到1之间"
//   total {"2.3", "1.9", "1.95"}      -> "大小球盘口必须是0.25的倍数（如2.5、2.75或2.5/3）"
//   total {"2.5", "1", "1.95"}        -> "大球赔率必须是大于1的数"
//   total {"2.5", "1.5", "0.9"}, 马来赔 -> "大球赔率必须是-1到1之间且不为0的马来赔"
//   handicap {"-16", "1.9", "1.9"}    -> "让球盘口必须在-15到15之间"
//   handicap {"-0.5", "", "1.9"}      -> "让球报价不完整：主队盘口、主队、客队要么都填，要么都空"
Options ModelRunOptions(const ModelPageInputs& inputs, const ConversionRequest& main);
