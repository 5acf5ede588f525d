#include "ui/modelblock.h"

#include <optional>
#include <sstream>

#include <fmt/format.h>

#include "frontend/match/text_output.h"

namespace {

std::string QuoteLine(const char* market, const std::array<std::string, 3>& texts) {
  if (texts[0].empty() && texts[1].empty() && texts[2].empty()) return fmt::format("{}：无", market);
  return fmt::format("{}：{} {} {}", market, texts[0], texts[1], texts[2]);
}

// Residuals are shares, read as people read shares: four places show a
// real misfit (0.0213) and a perfect fit as 0.0000, whatever its sign.
std::string Shares(const auto& values) {
  std::string text;
  for (double value : values) {
    std::string share = fmt::format("{:.4f}", value);
    if (share == "-0.0000") share.erase(0, 1);
    text += " " + share;
  }
  return text;
}

// The offers typed, said only when there are any, so that a block without
// them reads as it always has.
std::optional<std::string> OffersLine(const ModelPageInputs& inputs) {
  if (inputs.totalOffer.empty() && inputs.handicapOffer.empty()) return std::nullopt;
  std::string line = "投注：";
  if (!inputs.totalOffer.empty()) {
    line += fmt::format("{} {}  ", inputs.totalOfferSide == 0 ? "大球" : "小球", inputs.totalOffer);
  }
  if (!inputs.handicapOffer.empty()) {
    line += fmt::format("{} {}  ", inputs.handicapOfferSide == 0 ? "主队" : "客队", inputs.handicapOffer);
  }
  return line + "本金 " + (inputs.bankroll.empty() ? std::string("100") : inputs.bankroll);
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace

std::vector<std::string> ModelRunHeader(const ModelPageInputs& inputs, const ConversionRequest& request) {
  const bool dixonColes = ScoreModelChoices().at(inputs.model).word == "dixon-coles";
  const std::string rho = !dixonColes ? "不用" : inputs.rho.empty() ? "自动" : inputs.rho;
  std::vector<std::string> header = {
      "—— 模型计算 ——",
      fmt::format("主胜 {}  平局 {}  客胜 {}  总水 {}", request.homeOddsText, request.drawOddsText,
                  request.awayOddsText, request.totalWaterText),
      fmt::format("去水：{}  模型：{}  ρ：{}", MarginChoices().at(inputs.margin).caption,
                  ScoreModelChoices().at(inputs.model).caption, rho),
      QuoteLine("大小球", inputs.total),
      QuoteLine("让球", inputs.handicap),
  };
  // Said only when a format is not 欧赔, so that a decimal run's block reads
  // as it always has.
  if (inputs.oddsFormat != 0 || inputs.priceFormat != 0) {
    header.push_back(fmt::format("报价格式：{}  显示格式：{}", OddsFormatChoices().at(inputs.oddsFormat).caption,
                                 OddsFormatChoices().at(inputs.priceFormat).caption));
  }
  if (const std::optional<std::string> offers = OffersLine(inputs)) header.push_back(*offers);
  return header;
}

std::vector<std::string> ModelFitLines(const MarketModelResult& model) {
  std::vector<std::string> lines = {
      fmt::format("期望进球：主 {:.4f}  客 {:.4f}  ρ {:.4f}", model.homeExpectation, model.awayExpectation, model.rho),
      "残差（模型减市场）：",
      "  胜平负" + Shares(model.residuals.match),
  };
  if (model.residuals.total) lines.push_back("  大小球" + Shares(*model.residuals.total));
  if (model.residuals.handicap) lines.push_back("  让球" + Shares(*model.residuals.handicap));
  const ParametersAtBound& bound = model.atBound;
  if (bound.any()) {
    std::string names;
    for (auto [at, name] : {std::pair{bound.home, "主队期望"}, {bound.away, "客队期望"}, {bound.rho, "ρ"}}) {
      if (at) names += names.empty() ? name : std::string("、") + name;
    }
    lines.push_back(fmt::format("注意：{}停在拟合范围的边界上，结果可能不可靠", names));
  }
  return lines;
}

std::vector<std::string> ModelRunBlock(const ModelPageInputs& inputs, const MatchRun& run) {
  std::vector<std::string> block = ModelRunHeader(inputs, run.request);
  if (run.report.model) {
    for (std::string& line : ModelFitLines(*run.report.model)) block.push_back(std::move(line));
  }
  std::ostringstream report;
  WriteText(run, false, report, OddsFormatOfWord(OddsFormatChoices().at(inputs.priceFormat).word));
  // The markets the options asked for follow the report lines in the same
  // text, so the block cannot drift from what rara-cli prints.
  for (std::string& line : SplitLines(report.str())) block.push_back(std::move(line));
  return block;
}
