/*
 * Fits team strengths to results, one group of comparable teams at a time, and derives from each
 * fit a prior for teams it never saw. Fit settles the cut-off day, splits the earlier results by
 * their group value, breaks each split into sets of teams linked by matches, and passes each set
 * to FitGroup. That weights the matches, runs the engine's fit, and puts the teams strongest first
 * before taking the prior. Rows travel as positions in `results` rather than as copies. A previous
 * result, when given, supplies only starting strengths, looked up by group key.
 */
#include "frontend/ratings_groups.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numeric>

#include <fmt/format.h>

#include "frontend/printable.h"

// The ξ whose walk forward (backtest --model ratings, every league) scores
// the best ranked probability score over the seasons before 2019-20: 0.20170
// against 0.20171 at 0.0017 and 0.0019, 0.20203 at 0.001 and 0.20204 at
// 0.003 (README, "Walk forward from results"). The seasons from 2019-20 on
// are kept out of the choice to test it.
const double DefaultXi = 0.0018;

namespace {

// The results of one --by value: the teams by first appearance, and the
// rows by position in `results`.
struct Split {
  std::string value;
  std::vector<std::size_t> rows;
};

// The map only finds a value's position in the vector, so splits keep the order in which their
// values first appear. A value with no result before `until` makes no split.
std::vector<Split> SplitsOf(std::span<const ResultRow> results, int until) {
  std::vector<Split> splits;
  std::map<std::string, std::size_t, std::less<>> index;
  for (std::size_t i = 0; i < results.size(); ++i) {
    if (results[i].day >= until) continue;
    const auto [at, added] = index.try_emplace(results[i].group, splits.size());
    if (added) splits.push_back({results[i].group, {}});
    splits[at->second].rows.push_back(i);
  }
  return splits;
}

// Teams that met, directly or through others: a union–find over team indexes.
struct Components {
  std::vector<int> parent;
  // Each step points a team at its grandparent, which shortens later searches. A root is its own
  // parent, and that ends the loop.
  int find(int t) {
    while (parent[t] != t) t = parent[t] = parent[parent[t]];
    return t;
  }
  void join(int a, int b) { parent[find(a)] = find(b); }
};

// One group to fit: its teams' names and its rows.
struct Members {
  std::vector<std::string> teams;
  std::vector<std::size_t> rows;
};

// Numbers the teams by first appearance, then joins the two sides of each match, so teams share a
// root exactly when a chain of matches links them. Matches A-B, B-C and D-E give the groups {A, B,
// C} and {D, E}.
std::vector<Members> MembersOf(std::span<const ResultRow> results, const Split& split) {
  std::map<std::string, int, std::less<>> team;
  std::vector<std::string> names;
  const auto indexOf = [&](const std::string& name) {
    const auto [at, added] = team.try_emplace(name, static_cast<int>(names.size()));
    if (added) names.push_back(name);
    return at->second;
  };
  for (std::size_t row : split.rows) {
    indexOf(results[row].home);
    indexOf(results[row].away);
  }
  Components components;
  components.parent.resize(names.size());
  // Each team must start as its own root. Left at zero, all parents would point at team 0 and the
  // whole split would count as linked.
  std::iota(components.parent.begin(), components.parent.end(), 0);
  for (std::size_t row : split.rows) components.join(team.at(results[row].home), team.at(results[row].away));
  std::map<int, std::size_t> groupOfRoot;
  std::vector<Members> groups;
  for (int t = 0; t < static_cast<int>(names.size()); ++t) {
    const auto [at, added] = groupOfRoot.try_emplace(components.find(t), groups.size());
    if (added) groups.emplace_back();
    groups[at->second].teams.push_back(names[t]);
  }
  // Looking up the home side is enough, because the joins above put both sides of a match under
  // one root.
  for (std::size_t row : split.rows) groups[groupOfRoot.at(components.find(team.at(results[row].home)))].rows.push_back(row);
  // This order decides the component numbers. The stable sort keeps groups with equally many
  // matches in order of first appearance.
  std::stable_sort(groups.begin(), groups.end(),
                   [](const Members& a, const Members& b) { return a.rows.size() > b.rows.size(); });
  return groups;
}

// `component` counts from 0 and is written from 1, and only when the split has several. Once a
// match links the last two components of a split, the key loses that part, so GroupWithKey no
// longer finds the earlier fit and the group starts afresh.
std::vector<std::pair<std::string, std::string>> KeyOf(const RatingsOptions& options, const Split& split,
                                                        std::size_t component, std::size_t components) {
  std::vector<std::pair<std::string, std::string>> key;
  if (!options.byColumn.empty()) key.emplace_back(options.byColumn, split.value);
  if (components > 1) key.emplace_back("component", std::to_string(component + 1));
  return key;
}

std::string KeyText(const std::vector<std::pair<std::string, std::string>>& key) {
  std::vector<std::string> parts;
  for (const auto& [name, value] : key) {
    parts.push_back(name == "component" ? fmt::format("component {}", value)
                                        : fmt::format("{} '{}'", name, Printable(value, 40)));
  }
  return parts.empty() ? std::string("the results") : fmt::format("{}", fmt::join(parts, ", "));
}

// The group's teams strongest first, `strengths` put in the same order.
void OrderTeams(RatingsGroup& group) {
  // Positions are sorted instead of the teams themselves, so that one order can be applied to
  // `teams`, attack and defence alike.
  std::vector<std::size_t> order(group.teams.size());
  std::iota(order.begin(), order.end(), 0);
  const auto strength = [&](std::size_t t) { return group.teams[t].attack + group.teams[t].defence; };
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return strength(a) > strength(b); });
  std::vector<TeamRating> teams;
  // The copy carries over the home advantage and rho, and lets the loop read the old order from
  // the group while writing the new one. Permuting in place would overwrite strengths still to be
  // read.
  TeamStrengths s = group.strengths;
  for (std::size_t i = 0; i < order.size(); ++i) {
    teams.push_back(group.teams[order[i]]);
    s.attack[i] = group.strengths.attack[order[i]];
    s.defence[i] = group.strengths.defence[order[i]];
  }
  group.teams = std::move(teams);
  group.strengths = std::move(s);
}

TeamPrior MeanOf(const std::vector<const TeamRating*>& sides, TeamPrior::Source source) {
  TeamPrior prior;
  prior.source = source;
  prior.sides = static_cast<int>(sides.size());
  for (const TeamRating* t : sides) {
    prior.attack += t->attack / static_cast<double>(sides.size());
    prior.defence += t->defence / static_cast<double>(sides.size());
  }
  return prior;
}

// `firstDay` per team, in the order of group.teams (strongest first).
TeamPrior PriorOf(const RatingsGroup& group, const std::vector<int>& firstDay) {
  const int groupFirst = *std::min_element(firstDay.begin(), firstDay.end());
  std::vector<const TeamRating*> later;
  for (std::size_t t = 0; t < group.teams.size(); ++t)
    if (firstDay[t] > groupFirst + LaterSideDays) later.push_back(&group.teams[t]);
  if (!later.empty()) return MeanOf(later, TeamPrior::Source::LaterSides);
  std::vector<const TeamRating*> weakest;
  // The quarter is rounded up: 20 teams give 5, 21 give 6 and a single team gives 1, so the mean
  // is not taken over nothing. Counting from the end finds the weakest only because the teams
  // already stand strongest first.
  const std::size_t quarter = (group.teams.size() + 3) / 4;
  for (std::size_t t = group.teams.size() - quarter; t < group.teams.size(); ++t) weakest.push_back(&group.teams[t]);
  return MeanOf(weakest, TeamPrior::Source::WeakestQuarter);
}

// The pointer returned points into `previous`, so it is good only while that result lives. Null
// means that the fit has no earlier strengths to start from.
const RatingsGroup* GroupWithKey(const RatingsResult* previous,
                                 const std::vector<std::pair<std::string, std::string>>& key) {
  if (!previous) return nullptr;
  for (const RatingsGroup& g : previous->groups)
    if (g.key == key) return &g;
  return nullptr;
}

// A previous fit's strengths for `teams`, teams new since at its prior.
TeamStrengths StartFrom(const RatingsGroup& previous, const std::vector<std::string>& teams) {
  TeamStrengths s;
  s.homeAdvantage = previous.strengths.homeAdvantage;
  s.rho = previous.strengths.rho;
  for (const std::string& name : teams) {
    // The prior stands unless the name is found below. Matching by name is needed because team
    // positions differ from fit to fit.
    double attack = previous.prior.attack, defence = previous.prior.defence;
    for (std::size_t t = 0; t < previous.teams.size(); ++t) {
      if (previous.teams[t].name != name) continue;
      attack = previous.strengths.attack[t];
      defence = previous.strengths.defence[t];
    }
    s.attack.push_back(attack);
    s.defence.push_back(defence);
  }
  return s;
}

// Team numbers follow `members.teams`, and the fit returns its strengths in that same order, so
// the two are paired by index until OrderTeams rearranges them.
RatingsGroup FitGroup(std::span<const ResultRow> results, const Members& members, const RatingsOptions& options,
                      int until, std::vector<std::pair<std::string, std::string>> key, const RatingsResult* previous) {
  std::map<std::string, int, std::less<>> index;
  for (std::size_t t = 0; t < members.teams.size(); ++t) index.emplace(members.teams[t], static_cast<int>(t));
  std::vector<ResultMatch> matches;
  // The rows kept are all before `until`, so it serves as an upper bound that a team's first match
  // replaces.
  std::vector<int> played(members.teams.size(), 0), firstDay(members.teams.size(), until);
  for (std::size_t row : members.rows) {
    const ResultRow& r = results[row];
    const int h = index.at(r.home), a = index.at(r.away);
    // The weight halves about every ln 2 / ξ days. At ξ 0.0018 a match 365 days before `until`
    // weighs exp(−0.657), about 0.52, and one from the day before 0.998.
    matches.push_back({h, a, r.homeGoals, r.awayGoals, std::exp(-options.xi * (until - r.day))});
    for (int t : {h, a}) {
      ++played[t];
      firstDay[t] = std::min(firstDay[t], r.day);
    }
  }
  const RatingsGroup* before = GroupWithKey(previous, key);
  const TeamStrengths start = before ? StartFrom(*before, members.teams) : TeamStrengths{};
  RatingsFit fit;
  try {
    fit = FitRatings(matches, static_cast<int>(members.teams.size()), options.model, before ? &start : nullptr);
  } catch (const RatingsFitError& e) {
    // The refusal is passed on unchanged, and only the message gains the group's name.
    throw RatingsFitError(e.refusal(), fmt::format("{}: {}", KeyText(key), e.what()));
  }
  RatingsGroup group;
  // The key may be moved only here, since the lookup of the earlier fit and the error message
  // above still read it.
  group.key = std::move(key);
  group.matches = static_cast<int>(matches.size());
  for (std::size_t t = 0; t < members.teams.size(); ++t)
    group.teams.push_back({members.teams[t], fit.strengths.attack[t], fit.strengths.defence[t], played[t]});
  group.strengths = fit.strengths;
  group.logLikelihood = fit.logLikelihood;
  group.converged = fit.converged;
  group.iterations = fit.iterations;
  // The first days follow the teams into their strongest-first order.
  std::map<std::string, int> firstOf;
  for (std::size_t t = 0; t < members.teams.size(); ++t) firstOf[members.teams[t]] = firstDay[t];
  // This has to come before PriorOf, which expects the strongest-first order, and before `ordered`
  // is built to match it.
  OrderTeams(group);
  std::vector<int> ordered;
  for (const TeamRating& t : group.teams) ordered.push_back(firstOf.at(t.name));
  group.prior = PriorOf(group, ordered);
  return group;
}

RatingsResult Fit(std::span<const ResultRow> results, const RatingsOptions& options, const RatingsResult* previous) {
  RatingsResult out;
  out.options = options;
  if (options.until) {
    out.until = *options.until;
  } else {
    // With no cut-off given, the day after the latest result is used, so that result counts too.
    // With no results the minimum stays, no split is made, and the check below throws.
    out.until = std::numeric_limits<int>::min();
    for (const ResultRow& r : results) out.until = std::max(out.until, r.day + 1);
  }
  const std::vector<Split> splits = SplitsOf(results, out.until);
  if (splits.empty()) throw ResultsError(results.empty() ? "there are no results" :
                                         fmt::format("there are no results before {}", DateOfDay(out.until)));
  for (const Split& split : splits) {
    const std::vector<Members> groups = MembersOf(results, split);
    for (std::size_t g = 0; g < groups.size(); ++g) {
      RatingsGroup group = FitGroup(results, groups[g], options, out.until, KeyOf(options, split, g, groups.size()),
                                    previous);
      group.byValue = split.value;
      out.groups.push_back(std::move(group));
    }
  }
  return out;
}

}  // namespace

RatingsResult FitResults(std::span<const ResultRow> results, const RatingsOptions& options) {
  return Fit(results, options, nullptr);
}

RatingsResult FitResults(std::span<const ResultRow> results, const RatingsOptions& options,
                         const RatingsResult& previous) {
  return Fit(results, options, &previous);
}
