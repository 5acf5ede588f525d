#include "ui/refusalwords.h"

#include <array>
#include <string_view>
#include <utility>

#include <fmt/format.h>

namespace {

// An option as the window names it: the whole text, and, for a quote, each
// of its three texts and their labels on the page.
struct OptionWords {
  std::string_view flag;
  std::string_view whole;
  std::array<std::string_view, 3> parts;
  std::string_view labels;  // a quote's three labels, for a quote given in part
  std::string_view blank;   // what the page makes of the input left empty, where that is a choice
};

constexpr OptionWords Words[] = {
    {"--rho", "ρ", {}, "", "留空表示自动"},
    {"--ou", "大小球报价", {"大小球盘口", "大球赔率", "小球赔率"}, "盘口、大球、小球", ""},
    {"--ah", "让球报价", {"让球盘口", "让球主队赔率", "让球客队赔率"}, "主队盘口、主队、客队", ""},
    {"--precision", "精度", {}, "", ""},
    {"--water", "总水", {}, "", ""},
    {"--margin", "去水方法", {}, "", ""},
    {"--model", "模型", {}, "", ""},
    {"--markets", "市场", {}, "", ""},
    {"--total-lines", "大小球盘口", {}, "", ""},
    {"--handicap-lines", "让球盘口", {}, "", ""},
    {"--team-total-lines", "球队进球盘口", {}, "", ""},
    {"--correct-scores", "波胆个数", {}, "", ""},
    {"--offer", "投注赔率", {"大小球投注赔率", "让球投注赔率", ""}, "", ""},
    {"--bankroll", "本金", {}, "", ""},
    {"--kelly-fraction", "凯利比例", {}, "", ""},
};

const OptionWords* WordsOf(const std::string& flag) {
  for (const OptionWords& words : Words) {
    if (words.flag == flag) return &words;
  }
  return nullptr;
}

std::string QuoteLabels(const Refusal& r) {
  const OptionWords* words = WordsOf(r.option);
  return words != nullptr && !words->labels.empty() ? std::string(words->labels) : "盘口和两个赔率";
}

// "，或留空表示自动" for ρ, whose empty input is the fitted ρ.
std::string BlankHint(const Refusal& r) {
  const OptionWords* words = WordsOf(r.option);
  return words != nullptr && !words->blank.empty() ? fmt::format("，或{}", words->blank) : "";
}

// What a price of a book's format must be, after the input's name.
std::string_view FormatRule(const std::string& format) {
  constexpr std::array<std::pair<std::string_view, std::string_view>, 6> rules = {{
      {"decimal", "必须是大于1的数"},
      {"hongkong", "必须是大于0的港赔"},
      {"malay", "必须是-1到1之间且不为0的马来赔"},
      {"indonesian", "必须是不大于-1或不小于1的印尼赔"},
      {"american", "必须是不大于-100或不小于100的美式赔率"},
      {"fractional", "必须是分数赔率（如5/2、4/5或evens），分母不为0"},
  }};
  for (const auto& [word, rule] : rules) {
    if (word == format) return rule;
  }
  return "不是这种格式的赔率";
}

}  // namespace

std::string ChineseSubject(const Refusal& r) {
  const OptionWords* words = WordsOf(r.option);
  if (words == nullptr && !r.option.empty()) return r.option;
  // A cell, named by its column, or by its text when the caller names it.
  if (words == nullptr) return r.where.empty() ? fmt::format("“{}”", r.text) : r.where;
  if (r.part >= 0 && r.part < 3 && !words->parts[r.part].empty()) return std::string(words->parts[r.part]);
  return std::string(words->whole);
}

// No default: a new code without its words does not compile (-Wswitch), and
// the test of every code finds one left out here.
std::optional<std::string> ChineseText(const Refusal& r) {
  const std::string s = ChineseSubject(r);
  switch (r.code) {
    case RefusalCode::PriceNotANumber:
    case RefusalCode::PriceNotAboveOne:
      return fmt::format("{}必须是大于1的数", s);
    case RefusalCode::NotALine:
      return fmt::format("{}必须是0.25的倍数（如2.5、2.75或2.5/3）", s);
    case RefusalCode::TotalOutOfRange:
      return fmt::format("{}必须大于0且小于{}", s, r.most);
    case RefusalCode::HandicapOutOfRange:
      return fmt::format("{}必须在-{}到{}之间", s, r.most, r.most);
    case RefusalCode::QuotedTotalTooHigh:
      return fmt::format("{}不能大于{}：模型的比分每队最多{}球", s, r.most, r.most);
    case RefusalCode::NotGoals:
      return fmt::format("{}必须是不小于0的整数", s);
    case RefusalCode::QuotePartEmpty:
      return fmt::format("{}为空，而同一报价的其余各项不为空", s);
    case RefusalCode::NotAWholeInRange:
      return fmt::format("{}必须是{}到{}之间的整数", s, r.least, r.most);
    case RefusalCode::NotANumber:
      return fmt::format("{}必须是一个数{}", s, BlankHint(r));
    case RefusalCode::NumberOutOfRange:
      return fmt::format("{}必须在{}到{}之间", s, r.least, r.most);
    case RefusalCode::NotNonNegative:
      return fmt::format("{}必须是不小于0的数", s);
    case RefusalCode::NotAChoice:
      return fmt::format("{}不能是“{}”，可选：{}", s, r.text, r.wanted);
    case RefusalCode::NotNames:
      return fmt::format("{}不能是“{}”，需要：{}", s, r.text, r.wanted);
    case RefusalCode::NameTwice:
      return fmt::format("{}中“{}”出现了两次", s, r.text);
    case RefusalCode::NotAMarket:
      return fmt::format("{}中“{}”不是市场名（可选：{}）", s, r.text, r.wanted);
    case RefusalCode::NotAQuote:
      return fmt::format("{}要有{}三项，要么都填，要么都空", s, QuoteLabels(r));
    case RefusalCode::NotLines:
      return fmt::format("{}必须是逗号分隔的0.25倍数盘口（如2,2.25,2.5）", s);
    case RefusalCode::LineTwice:
      return fmt::format("{}中“{}”与“{}”是同一盘口", s, r.text, r.wanted);
    case RefusalCode::Needs:
      if (const OptionWords* wanted = WordsOf(r.wanted)) return fmt::format("{}需要先填{}", s, wanted->whole);
      return fmt::format("{}需要{}", s, r.wanted);
    case RefusalCode::NotAbove:
      return fmt::format("{}必须是大于{}的数", s, r.least);
    case RefusalCode::NotAFormatPrice:
      return fmt::format("{}{}", s, FormatRule(r.format));
  }
  return std::nullopt;
}
