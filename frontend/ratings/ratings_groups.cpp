/*
 * Turns match results into fitted team strengths. Fit takes the rows before the cut-off day,
 * divides them by split value, and has PlanOf decide for each split which teams and rows can be
 * fitted. FitGroup then runs the numerical fit on one component, while a component that cannot be
 * fitted keeps its place through NotFittedGroup. Rows travel as positions into the caller's
 * results, and team names become indexes, first within the split and then within the component. A
 * fitted group's teams must be put strongest first before its prior is taken, since the prior's
 * fallback reads the end of that list.
 */
#include "frontend/ratings/ratings_groups.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <numeric>
#include <string_view>
#include <unordered_map>

#include <fmt/format.h>

#include "frontend/common/printable.h"

// The ξ whose walk forward (backtest --model ratings, every league) scores
// the best ranked probability score over the seasons before 2019-20:
// 0.202001 against 0.202006 at 0.0017 and 0.202004 at 0.0019, 0.20233 at
// 0.001 and 0.20235 at 0.003 (README, "Walk forward from results"). The
// seasons from 2019-20 on are kept out of the choice to test it.
const double DefaultXi = 0.0018;

namespace {

// The results of one --by value: the teams by first appearance, and the
// rows by position in `results`.
struct Split {
  std::string value;
  // Never empty: SplitsOf creates a split only for a row that then joins it.
  std::vector<std::size_t> rows;
};

// Without a --by column every row is of one split, whatever group its
// reader gave it.
std::vector<Split> SplitsOf(std::span<const ResultRow> results, int until, bool byColumn) {
  std::vector<Split> splits;
  std::map<std::string, std::size_t, std::less<>> index;
  for (std::size_t i = 0; i < results.size(); ++i) {
    // The cut is strict: with `until` at day 200, a row of day 199 counts and one of day 200 does
    // not.
    if (results[i].day >= until) continue;
    // The conditional yields a temporary string either way; binding it to a const reference keeps
    // it alive to the end of the iteration.
    const std::string& group = byColumn ? results[i].group : std::string();
    // The map holds a position in `splits`, not a pointer, because push_back may move the
    // elements. The splits keep the order of first appearance, whatever the map's own sorting.
    const auto [at, added] = index.try_emplace(group, splits.size());
    if (added) splits.push_back({group, {}});
    splits[at->second].rows.push_back(i);
  }
  return splits;
}

// Teams that met, directly or through others: a union–find over team indexes.
struct Components {
  // A team that is its own parent is a root; two teams are in one component exactly when find
  // gives them the same root.
  std::vector<int> parent;
  // Halves the path as it climbs, pointing a team at its grandparent so that later lookups are
  // shorter. With 3 -> 2 -> 1 -> 0, find(3) links 3 to 1, finds 1 already under 0, and returns 0.
  int find(int t) {
    while (parent[t] != t) t = parent[t] = parent[parent[t]];
    return t;
  }
  void join(int a, int b) { parent[find(a)] = find(b); }
};

// One group to fit: its teams' names, its rows, and each row's home and
// away team as indexes into `teams`.
struct Members {
  std::vector<std::string> teams;
  std::vector<std::size_t> rows;
  // Parallel to `rows`: sides[i] belongs to rows[i].
  std::vector<std::array<int, 2>> sides;
};

// Each name looked up once per row: the teams of the split by first
// appearance, and each row's two as indexes among them.
struct SplitTeams {
  std::vector<std::string> names;
  std::vector<std::array<int, 2>> sides;  // per row of the split
};

SplitTeams TeamsOf(std::span<const ResultRow> results, const Split& split) {
  SplitTeams teams;
  // The keys are views of the names held in `results`, which stay put during the call; views of
  // `teams.names` could dangle when that vector grows.
  std::unordered_map<std::string_view, int> index;
  const auto indexOf = [&](const std::string& name) {
    const auto [at, added] = index.try_emplace(name, static_cast<int>(teams.names.size()));
    if (added) teams.names.push_back(name);
    return at->second;
  };
  teams.sides.reserve(split.rows.size());
  // A braced list is evaluated left to right, so a row's home team gets its index before its away
  // team.
  for (std::size_t row : split.rows) teams.sides.push_back({indexOf(results[row].home), indexOf(results[row].away)});
  return teams;
}

// A component, and why it cannot be fitted (empty when it can).
struct Component {
  Members members;
  std::string notFitted;
  std::string firstName;  // the first of its team names, for the numbering
  // Parallel to members.rows, but counted within the split, so that PlanOf can clear the matching
  // entries of `kept`.
  std::vector<std::size_t> positions;  // its rows as positions in the split
};

// The components of the split's kept rows: each a group of teams that met,
// its teams by first appearance in the split, its rows in the split's order.
std::vector<Component> ComponentsOf(const SplitTeams& teams, const Split& split, const std::vector<bool>& kept) {
  Components components;
  components.parent.resize(teams.names.size());
  std::iota(components.parent.begin(), components.parent.end(), 0);
  std::vector<bool> playing(teams.names.size(), false);
  for (std::size_t i = 0; i < split.rows.size(); ++i) {
    if (!kept[i]) continue;
    const auto [h, a] = teams.sides[i];
    components.join(h, a);
    playing[h] = playing[a] = true;
  }
  // A -1 marks a root that has no group yet. `local` turns a split index into the component's own:
  // if teams 0, 2 and 5 form a component, they become 0, 1 and 2 in it.
  std::vector<int> groupOfRoot(teams.names.size(), -1), local(teams.names.size());
  std::vector<Component> groups;
  for (std::size_t t = 0; t < teams.names.size(); ++t) {
    if (!playing[t]) continue;
    // A reference, so that the assignment below records the new group for every later team with
    // the same root.
    int& group = groupOfRoot[static_cast<std::size_t>(components.find(static_cast<int>(t)))];
    if (group < 0) {
      group = static_cast<int>(groups.size());
      groups.push_back({{}, "", teams.names[t], {}});
    }
    Component& c = groups[static_cast<std::size_t>(group)];
    local[t] = static_cast<int>(c.members.teams.size());
    c.members.teams.push_back(teams.names[t]);
    // The smallest name does not depend on the order of the rows, so the tie-break in PlanOf does
    // not either.
    c.firstName = std::min(c.firstName, teams.names[t]);
  }
  for (std::size_t i = 0; i < split.rows.size(); ++i) {
    if (!kept[i]) continue;
    const auto [h, a] = teams.sides[i];
    // The home side's root is enough, since the first loop joined the two sides of each kept row.
    Component& c = groups[static_cast<std::size_t>(groupOfRoot[static_cast<std::size_t>(components.find(h))])];
    c.members.rows.push_back(split.rows[i]);
    c.members.sides.push_back({local[h], local[a]});
    c.positions.push_back(i);
  }
  return groups;
}

// Returns the reason, or an empty string when there are enough matches. Six teams take 12
// parameters under Poisson and 13 under Dixon–Coles, so 12 matches are enough for the first and
// one short for the second.
std::string TooFewMatches(int matches, int teams, ScoreModel model) {
  const int parameters = 2 * teams + (model == ScoreModel::DixonColes ? 1 : 0);
  if (matches >= parameters) return "";
  return fmt::format("{} {} cannot fit {} teams: it takes at least {}", matches, matches == 1 ? "match" : "matches",
                     teams, parameters);
}

// The sides among the kept rows that never scored or never conceded.
std::vector<std::pair<int, SetAsideSide::Reason>> Degenerate(std::span<const ResultRow> results, const Split& split,
                                                             const SplitTeams& teams, const std::vector<bool>& kept) {
  std::vector<int> playing(teams.names.size(), 0), scored(teams.names.size(), 0), conceded(teams.names.size(), 0);
  for (std::size_t i = 0; i < split.rows.size(); ++i) {
    if (!kept[i]) continue;
    const ResultRow& r = results[split.rows[i]];
    const auto [h, a] = teams.sides[i];
    playing[h] = playing[a] = 1;
    // The tallies count matches with a goal, not goals: a 3-0 home win adds 1 to the home side's
    // `scored` and 1 to the away side's `conceded`, and nothing else.
    scored[h] += r.homeGoals > 0;
    conceded[a] += r.homeGoals > 0;
    scored[a] += r.awayGoals > 0;
    conceded[h] += r.awayGoals > 0;
  }
  std::vector<std::pair<int, SetAsideSide::Reason>> out;
  for (std::size_t t = 0; t < teams.names.size(); ++t) {
    // Teams with no kept row are passed over, as their zero tallies would otherwise read as never
    // having scored. A side with nothing but goalless draws fails both tests and is reported as
    // NeverScored.
    if (!playing[t] || (scored[t] && conceded[t])) continue;
    out.emplace_back(static_cast<int>(t), scored[t] ? SetAsideSide::Reason::NeverConceded
                                                    : SetAsideSide::Reason::NeverScored);
  }
  return out;
}

// What the split's fit is made of, by the rule in ratings_groups.h.
struct SplitPlan {
  std::vector<Component> components;  // numbered in this order
  std::vector<SetAsideSide> setAside;
};

// Marks the side `team` set aside for `reason`, and its rows out.
void SetAside(const Split& split, const SplitTeams& teams, int team, SetAsideSide::Reason reason,
              std::vector<bool>& kept, SplitPlan& plan) {
  // Counts all the side's rows in the split, including those already out for another reason, so
  // the figure can exceed the rows this call removes.
  int matches = 0;
  for (std::size_t i = 0; i < split.rows.size(); ++i) {
    if (teams.sides[i][0] != team && teams.sides[i][1] != team) continue;
    ++matches;
    kept[i] = false;
  }
  plan.setAside.push_back({split.value, teams.names[static_cast<std::size_t>(team)], reason, matches});
}

// Works by elimination on `kept`, one flag per row of the split. Rows of weight 0 go first, then
// whole components that are too small and single sides without a finite strength, round after
// round, until a round finds no such side. The components still standing then are the ones to fit.
SplitPlan PlanOf(std::span<const ResultRow> results, const Split& split, const RatingsOptions& options, int until) {
  const SplitTeams teams = TeamsOf(results, split);
  SplitPlan plan;
  std::vector<bool> kept(split.rows.size()), weighs(teams.names.size(), false);
  for (std::size_t i = 0; i < split.rows.size(); ++i) {
    // A double underflows to 0 a little below exp(-745). At ξ = 100 a match 7 days back still
    // weighs exp(-700), above 0, while one 8 days back gives exp(-800), which is 0.
    kept[i] = std::exp(-options.xi * (until - results[split.rows[i]].day)) > 0;
    if (kept[i]) weighs[teams.sides[i][0]] = weighs[teams.sides[i][1]] = true;
  }
  for (std::size_t t = 0; t < teams.names.size(); ++t)
    if (!weighs[t]) SetAside(split, teams, static_cast<int>(t), SetAsideSide::Reason::NoWeight, kept, plan);
  // Setting a side aside takes matches from its opponents, which may leave one of them without a
  // goal or break a component in two, so the components are rebuilt each round. A round that
  // repeats has removed at least one side that still had rows, so the loop ends.
  for (;;) {
    std::vector<Component> components = ComponentsOf(teams, split, kept);
    for (Component& c : components) {
      c.notFitted = TooFewMatches(static_cast<int>(c.members.rows.size()), static_cast<int>(c.members.teams.size()),
                                  options.model);
      if (c.notFitted.empty()) continue;
      // Cleared before Degenerate runs, so that these sides stay together in their component
      // instead of being set aside one by one, and so that the next round does not find and record
      // the component again.
      for (std::size_t i : c.positions) kept[i] = false;
      plan.components.push_back(c);
    }
    const auto degenerate = Degenerate(results, split, teams, kept);
    if (degenerate.empty()) {
      // Components that can be fitted enter the plan only in the round that sets nobody aside;
      // those of earlier rounds are dropped, because their rows may have changed since. The ones
      // too small are already in the plan.
      for (Component& c : components)
        if (c.notFitted.empty()) plan.components.push_back(std::move(c));
      break;
    }
    for (const auto& [team, reason] : degenerate) SetAside(split, teams, team, reason, kept, plan);
  }
  // KeyOf numbers the components in this order, so it must be settled before any key is made.
  // Equal match counts fall back on the smallest team name, which keeps the numbers the same when
  // the rows are shuffled.
  std::stable_sort(plan.components.begin(), plan.components.end(), [](const Component& a, const Component& b) {
    if (a.members.rows.size() != b.members.rows.size()) return a.members.rows.size() > b.members.rows.size();
    return a.firstName < b.firstName;
  });
  return plan;
}

// The key is empty when there is no --by column and only one component. Components that were not
// fitted count in `components` too, so a split's only fitted group may still carry a number.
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
    // A key of league E0 and component 2 reads: league 'E0', component 2.
    parts.push_back(name == "component" ? fmt::format("component {}", value)
                                        : fmt::format("{} '{}'", name, Printable(value, 40)));
  }
  return fmt::format("{}", fmt::join(parts, ", "));
}

// The group's teams strongest first, `strengths` put in the same order;
// the order, as the old position of each new one.
std::vector<std::size_t> OrderTeams(RatingsGroup& group) {
  std::vector<std::size_t> order(group.teams.size());
  std::iota(order.begin(), order.end(), 0);
  const auto strength = [&](std::size_t t) { return group.teams[t].attack + group.teams[t].defence; };
  // Teams of equal strength keep their order from before, that of first appearance in the split.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return strength(a) > strength(b); });
  std::vector<TeamRating> teams;
  // Copied whole so that the home advantage and ρ carry over; only the attack and defence entries
  // are rearranged.
  TeamStrengths s = group.strengths;
  for (std::size_t i = 0; i < order.size(); ++i) {
    teams.push_back(group.teams[order[i]]);
    s.attack[i] = group.strengths.attack[order[i]];
    s.defence[i] = group.strengths.defence[order[i]];
  }
  group.teams = std::move(teams);
  group.strengths = std::move(s);
  // If order[0] is 2, the strongest team stood third before. FitGroup needs this to bring its own
  // per-team list into the new order.
  return order;
}

// Dividing inside the loop means that an empty list would give zeros rather than a division by
// zero.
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
TeamPrior PriorOf(const RatingsGroup& group, const std::vector<int>& firstDay, int until) {
  // Needs at least one team; a component has two or more, as it comes from rows that were played.
  const int groupFirst = *std::min_element(firstDay.begin(), firstDay.end());
  std::vector<const TeamRating*> later;
  for (std::size_t t = 0; t < group.teams.size(); ++t) {
    // With a group that starts on day 100 and `until` at 500, a side first seen on day 161 is a
    // later one, and a side first seen on day 160 is not.
    if (firstDay[t] > groupFirst + LaterSideDays && firstDay[t] >= until - RecentSideDays)
      later.push_back(&group.teams[t]);
  }
  if (!later.empty()) return MeanOf(later, TeamPrior::Source::LaterSides);
  std::vector<const TeamRating*> weakest;
  // Rounded up, so a small group still has someone to average: 23 teams give 26 / 4 = 6, and 2
  // teams give 1.
  const std::size_t quarter = (group.teams.size() + 3) / 4;
  for (std::size_t t = group.teams.size() - quarter; t < group.teams.size(); ++t) weakest.push_back(&group.teams[t]);
  return MeanOf(weakest, TeamPrior::Source::WeakestQuarter);
}

// The pointer leads into `previous` and lasts only as long as it does. Only keys are compared:
// component 2 of this fit may hold other teams than component 2 of the earlier one, and StartFrom
// gives those the earlier prior.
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
    // The prior stands unless the name is found. Results are in the order of `teams`, the new
    // component's, while the lookup uses the earlier group's strongest-first positions.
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

// A group the fit cannot take, in its place: its teams and matches, and why.
RatingsGroup NotFittedGroup(const Members& members,
                            std::vector<std::pair<std::string, std::string>> key, std::string reason) {
  RatingsGroup group;
  group.key = std::move(key);
  group.matches = static_cast<int>(members.rows.size());
  std::vector<int> played(members.teams.size(), 0);
  for (const auto& [h, a] : members.sides) ++played[h], ++played[a];
  // With no strengths to sort by, the teams stay in order of first appearance, and their attack
  // and defence are 0 as placeholders, not estimates.
  for (std::size_t t = 0; t < members.teams.size(); ++t) group.teams.push_back({members.teams[t], 0, 0, played[t]});
  group.notFitted = std::move(reason);
  return group;
}

RatingsGroup FitGroup(std::span<const ResultRow> results, const Members& members, const RatingsOptions& options,
                      int until, std::vector<std::pair<std::string, std::string>> key, const RatingsResult* previous) {
  std::vector<ResultMatch> matches;
  matches.reserve(members.rows.size());
  // `until` is later than the day of any row here, so the first match of each team replaces it.
  std::vector<int> played(members.teams.size(), 0), firstDay(members.teams.size(), until);
  for (std::size_t i = 0; i < members.rows.size(); ++i) {
    const ResultRow& r = results[members.rows[i]];
    const auto [h, a] = members.sides[i];
    // At ξ = 0.0018 a match 385 days before `until` weighs exp(-0.693), about half of one played
    // on the day itself.
    matches.push_back({h, a, r.homeGoals, r.awayGoals, std::exp(-options.xi * (until - r.day))});
    for (int t : {h, a}) {
      ++played[t];
      firstDay[t] = std::min(firstDay[t], r.day);
    }
  }
  // Looked up while `key` is still whole, since it is moved into the group further down. A group
  // that was not fitted last time has no strengths to offer, so it counts as no starting point.
  const RatingsGroup* before = GroupWithKey(previous, key);
  const TeamStrengths start = before && before->notFitted.empty() ? StartFrom(*before, members.teams) : TeamStrengths{};
  RatingsFit fit;
  try {
    fit = FitRatings(matches, static_cast<int>(members.teams.size()), options.model,
                     before && before->notFitted.empty() ? &start : nullptr, options.stop);
  } catch (const RatingsFitError& e) {
    // Only a RatingsFitError turns into a group with a reason. Any other exception passes through
    // and ends the whole call.
    return NotFittedGroup(members, std::move(key), e.what());
  }
  RatingsGroup group;
  group.key = std::move(key);
  group.matches = static_cast<int>(matches.size());
  for (std::size_t t = 0; t < members.teams.size(); ++t)
    group.teams.push_back({members.teams[t], fit.strengths.attack[t], fit.strengths.defence[t], played[t]});
  group.strengths = fit.strengths;
  group.logLikelihood = fit.logLikelihood;
  group.converged = fit.converged;
  group.rhoAtBound = fit.rhoAtBound;
  group.iterations = fit.iterations;
  // The first days follow the teams into their strongest-first order.
  std::vector<int> ordered;
  for (std::size_t old : OrderTeams(group)) ordered.push_back(firstDay[old]);
  group.prior = PriorOf(group, ordered, until);
  return group;
}

RatingsResult Fit(std::span<const ResultRow> results, const RatingsOptions& options, const RatingsResult* previous) {
  RatingsResult out;
  out.options = options;
  if (options.until) {
    out.until = *options.until;
  } else {
    // With no results this stays at the minimum, no split is made and the throw below follows.
    // Otherwise the newest result lies one day before `until` and weighs exp(-ξ), slightly under
    // 1.
    out.until = std::numeric_limits<int>::min();
    for (const ResultRow& r : results) out.until = std::max(out.until, r.day + 1);
  }
  const std::vector<Split> splits = SplitsOf(results, out.until, !options.byColumn.empty());
  // The reader leaves rows from --until on out, so none may be left.
  if (splits.empty()) throw ResultsError(results.empty() && !options.until ? "there are no results" :
                                         fmt::format("there are no results before {}", DateOfDay(out.until)));
  for (const Split& split : splits) {
    SplitPlan plan = PlanOf(results, split, options, out.until);
    // Taken over fitted and unfitted components together, so that KeyOf knows from the first group
    // on whether numbers are needed.
    const std::size_t count = plan.components.size();
    for (std::size_t g = 0; g < count; ++g) {
      const Component& c = plan.components[g];
      auto key = KeyOf(options, split, g, count);
      RatingsGroup group = c.notFitted.empty()
                               ? FitGroup(results, c.members, options, out.until, std::move(key), previous)
                               : NotFittedGroup(c.members, std::move(key), c.notFitted);
      group.byValue = split.value;
      out.groups.push_back(std::move(group));
    }
    for (SetAsideSide& side : plan.setAside) out.setAside.push_back(std::move(side));
    out.matches += static_cast<int>(split.rows.size());
    // The same weight test as in PlanOf; the two must agree, or the count would not match the rows
    // left out there.
    for (std::size_t row : split.rows) out.weightless += std::exp(-options.xi * (out.until - results[row].day)) > 0 ? 0 : 1;
  }
  return out;
}

}  // namespace

RatingsResult FitResults(std::span<const ResultRow> results, const RatingsOptions& options) {
  return Fit(results, options, nullptr);
}

// `previous` is only read, and has to outlive the call but not the result.
RatingsResult FitResults(std::span<const ResultRow> results, const RatingsOptions& options,
                         const RatingsResult& previous) {
  return Fit(results, options, &previous);
}

bool Partial(const RatingsResult& fit) {
  return !fit.setAside.empty() ||
         std::any_of(fit.groups.begin(), fit.groups.end(), [](const RatingsGroup& g) { return !g.notFitted.empty(); });
}

std::string SetAsideText(SetAsideSide::Reason reason) {
  switch (reason) {
    case SetAsideSide::Reason::NoWeight: return "its matches weigh 0";
    case SetAsideSide::Reason::NeverConceded: return "never conceded";
    // Leaves the switch for the last return, which also gives the function a value after it.
    case SetAsideSide::Reason::NeverScored: break;
  }
  return "never scored";
}

// One fitted group is enough to return quietly, even if others failed; Partial is the test for
// anything left out.
void RequireSomeFit(const RatingsResult& fit) {
  if (std::any_of(fit.groups.begin(), fit.groups.end(), [](const RatingsGroup& g) { return g.notFitted.empty(); }))
    return;
  std::vector<std::string> parts;
  if (fit.weightless > 0)
    parts.push_back(fmt::format("{} of {} matches weigh 0 (exp(-xi * days) underflows)", fit.weightless, fit.matches));
  if (!fit.groups.empty()) {
    // Stands for all the failures: it is the component with the most matches in the first split
    // that has one.
    const RatingsGroup& g = fit.groups.front();
    parts.push_back(g.key.empty() ? g.notFitted : fmt::format("{}: {}", KeyText(g.key), g.notFitted));
  } else if (!fit.setAside.empty()) {
    const SetAsideSide& side = fit.setAside.front();
    // Five 1-0 wins of A over B pass the match count under Dixon–Coles, then both sides are set
    // aside and no group remains: no side can be fitted ('A' never conceded, and 1 more set
    // aside).
    parts.push_back(fmt::format("no side can be fitted ('{}' {}, and {} more set aside)", Printable(side.name, 40),
                                SetAsideText(side.reason), fit.setAside.size() - 1));
  }
  throw ResultsError(fmt::format("{}", fmt::join(parts, "; ")));
}
