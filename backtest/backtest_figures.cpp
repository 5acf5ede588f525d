#include "backtest/backtest_figures.h"

#include <array>
#include <string>

namespace {

std::optional<double> Count(long long count) { return static_cast<double>(count); }

const std::array<Figure, 14> Figures = {{
    {"rows", true, [](const GroupTally& g) { return Count(g.rows); }},
    {"skipped", true, [](const GroupTally& g) { return Count(g.skipped); }},
    {"matches", true, [](const GroupTally& g) { return Count(g.matches); }},
    {"x12.brier", false, [](const GroupTally& g) { return MeanOf(g.brierSum, g.matches); }},
    {"x12.log_loss", false, [](const GroupTally& g) { return MeanOf(g.logLossSum, g.matches); }},
    {"ah.matches", true, [](const GroupTally& g) { return Count(g.handicap.matches); }},
    {"ah.mae", false, [](const GroupTally& g) { return MeanOf(g.handicap.absErrorSum, g.handicap.matches); }},
    {"ah.line_agreement", false,
     [](const GroupTally& g) { return MeanOf(static_cast<double>(g.handicap.agreements), g.handicap.matches); }},
    {"ah.bets", true, [](const GroupTally& g) { return Count(g.handicap.bets); }},
    {"ah.roi", false, [](const GroupTally& g) { return MeanOf(g.handicap.profit, g.handicap.bets); }},
    {"ou.matches", true, [](const GroupTally& g) { return Count(g.total.matches); }},
    {"ou.mae", false, [](const GroupTally& g) { return MeanOf(g.total.absErrorSum, g.total.matches); }},
    {"ou.bets", true, [](const GroupTally& g) { return Count(g.total.bets); }},
    {"ou.roi", false, [](const GroupTally& g) { return MeanOf(g.total.profit, g.total.bets); }},
}};

nlohmann::ordered_json GroupJson(const GroupTally& group) {
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  for (const Figure& figure : Figures) {
    const std::string name(figure.name);
    const auto dot = name.find('.');
    nlohmann::ordered_json& slot = dot == std::string::npos ? json[name] : json[name.substr(0, dot)][name.substr(dot + 1)];
    const auto value = figure.value(group);
    if (!value) {
      slot = nullptr;
    } else if (figure.count) {
      slot = static_cast<long long>(*value);
    } else {
      slot = *value;
    }
  }
  return json;
}

}  // namespace

std::span<const Figure> BacktestFigures() { return Figures; }

nlohmann::ordered_json BacktestJson(const BacktestTally& tally) {
  nlohmann::ordered_json json;
  json["all"] = GroupJson(tally.all());
  json["groups"] = nlohmann::ordered_json::array();
  for (const auto& [key, group] : tally.groups()) {
    nlohmann::ordered_json entry;
    for (std::size_t i = 0; i < key.size(); ++i) entry["key"][tally.groupColumns()[i]] = key[i];
    entry.update(GroupJson(group));
    json["groups"].push_back(std::move(entry));
  }
  return json;
}
