#include "frontend/ratings/walk_forward.h"

#include <algorithm>
#include <cmath>
#include <atomic>
#include <map>
#include <thread>
#include <unordered_map>

#include "frontend/ratings/ratings_groups.h"
#include "frontend/ratings/ratings_pricing.h"

namespace {

constexpr const char* NoFit = "too few earlier results in its group to fit";
constexpr const char* NotConverged = "the fit of its group's earlier results did not converge";

// Each group's matches by day, ties in input order, as indexes into the
// walk's matches.
std::vector<std::vector<std::size_t>> GroupsOf(const std::vector<WalkMatch>& matches) {
  std::map<std::string, std::vector<std::size_t>> byName;
  for (std::size_t i = 0; i < matches.size(); ++i) byName[matches[i].group].push_back(i);
  std::vector<std::vector<std::size_t>> groups;
  for (auto& [name, members] : byName) {
    std::stable_sort(members.begin(), members.end(),
                     [&](std::size_t a, std::size_t b) { return matches[a].day < matches[b].day; });
    groups.push_back(std::move(members));
  }
  // The largest first, so that the last group a thread takes is a short one.
  std::stable_sort(groups.begin(), groups.end(), [](const auto& a, const auto& b) { return a.size() > b.size(); });
  return groups;
}

// What the walk knows of each team on a day, moved forward one day at a
// time over the group's results in day order: its matches in the
// FirstWeeksDays before, and whether it has ever scored and ever conceded.
class TeamRecords {
 public:
  explicit TeamRecords(const std::vector<ResultRow>& results) : m_results(results) {}

  void advanceTo(int day) {
    for (; m_added < m_results.size() && m_results[m_added].day < day; ++m_added) add(m_results[m_added]);
    for (; m_removed < m_added && m_results[m_removed].day < day - FirstWeeksDays; ++m_removed) {
      --m_records[m_results[m_removed].home].recent;
      --m_records[m_results[m_removed].away].recent;
    }
  }
  bool established(const std::string& team) const {
    const auto found = m_records.find(team);
    return found != m_records.end() && found->second.recent >= FirstWeeksMatches;
  }
  // A side that has never scored (or never conceded) has no finite
  // strength: the likelihood grows without end as its attack falls.
  bool fittable(const std::string& team) const {
    const auto found = m_records.find(team);
    return found != m_records.end() && found->second.scored && found->second.conceded;
  }
  std::size_t added() const { return m_added; }
  // How many teams have become fittable so far; it only grows.
  int fittableCount() const { return m_fittable; }

 private:
  struct Record {
    int recent = 0;
    bool scored = false, conceded = false;
  };

  void add(const ResultRow& result) {
    Record &home = m_records[result.home], &away = m_records[result.away];
    ++home.recent;
    ++away.recent;
    const bool before[] = {home.scored && home.conceded, away.scored && away.conceded};
    home.scored = home.scored || result.homeGoals > 0;
    away.conceded = away.conceded || result.homeGoals > 0;
    away.scored = away.scored || result.awayGoals > 0;
    home.conceded = home.conceded || result.awayGoals > 0;
    m_fittable += (!before[0] && home.scored && home.conceded ? 1 : 0) + (!before[1] && away.scored && away.conceded ? 1 : 0);
  }

  const std::vector<ResultRow>& m_results;
  std::size_t m_added = 0, m_removed = 0;
  int m_fittable = 0;
  std::unordered_map<std::string, Record> m_records;
};

// The group's results in day order: the matches with a result, as the fit
// reads them.
std::vector<ResultRow> ResultsOf(const std::vector<WalkMatch>& matches, const std::vector<std::size_t>& members) {
  std::vector<ResultRow> results;
  for (std::size_t i : members) {
    const WalkMatch& match = matches[i];
    if (!match.goals) continue;
    results.push_back({match.day, match.home, match.away, (*match.goals)[0], (*match.goals)[1], "",
                       static_cast<long long>(i) + 1});
  }
  return results;
}

// The results before the day, but those of a side with no finite
// strength yet. A side in its first weeks is fitted too: its results say
// something of its opponents, and from its first weeks on of itself. Kept
// from one day to the next: a day only adds results, unless a side became
// fittable, whose earlier results then join in their place.
class FitData {
 public:
  explicit FitData(const std::vector<ResultRow>& results) : m_results(results) {}

  const std::vector<ResultRow>& on(const TeamRecords& records) {
    if (records.fittableCount() != m_fittable) {
      m_fittable = records.fittableCount();
      m_data.clear();
      m_end = 0;
    }
    for (; m_end < records.added(); ++m_end) {
      const ResultRow& result = m_results[m_end];
      if (records.fittable(result.home) && records.fittable(result.away)) m_data.push_back(result);
    }
    return m_data;
  }

 private:
  const std::vector<ResultRow>& m_results;
  std::vector<ResultRow> m_data;
  std::size_t m_end = 0;
  int m_fittable = -1;
};

struct SideStrengths {
  double attack = 0, defence = 0;
  bool prior = false;
};

// The strengths of side `name` in `group`, or its prior when the side is
// in its first weeks or the group's fit has no strengths of it (never saw
// it, or set it aside).
SideStrengths StrengthsOf(const RatingsGroup& group, const std::string& name, bool established) {
  if (established) {
    for (std::size_t t = 0; t < group.teams.size(); ++t) {
      if (group.teams[t].name == name) return {group.strengths.attack[t], group.strengths.defence[t], false};
    }
  }
  return {group.prior.attack, group.prior.defence, true};
}

class GroupWalk {
 public:
  GroupWalk(const std::vector<WalkMatch>& matches, const WalkSettings& settings, std::vector<WalkPrice>& prices)
      : m_matches(matches), m_settings(settings), m_prices(prices) {}

  void walk(const std::vector<std::size_t>& members) {
    const std::vector<ResultRow> results = ResultsOf(m_matches, members);
    TeamRecords recent(results);
    FitData data(results);
    for (std::size_t first = 0; first < members.size();) {
      const int day = m_matches[members[first]].day;
      std::size_t last = first;
      while (last < members.size() && m_matches[members[last]].day == day) ++last;
      recent.advanceTo(day);
      refit(data.on(recent), day);
      for (std::size_t i = first; i < last; ++i) m_prices[members[i]] = priceOf(m_matches[members[i]], recent);
      first = last;
    }
  }

 private:
  // A day whose data cannot be fitted, or whose fit stopped short of the
  // optimum, keeps no fit: its matches are not priced from a wrong answer,
  // and the next day starts afresh rather than from it.
  void refit(const std::vector<ResultRow>& data, int day) {
    RatingsOptions options;
    options.until = day;
    options.xi = m_settings.xi;
    options.model = m_settings.model;
    options.stop = m_settings.stop;
    try {
      m_fit = m_fit ? FitResults(data, options, *m_fit) : FitResults(data, options);
      m_error = !AnyFitted(*m_fit) ? NoFit : Converged(*m_fit) ? "" : NotConverged;
    } catch (const ResultsError&) {
      m_error = NoFit;
    }
    if (!m_error.empty()) m_fit.reset();
  }

  // A group not fitted prices nothing; its sides go to the prior.
  static bool Converged(const RatingsResult& fit) {
    return std::all_of(fit.groups.begin(), fit.groups.end(),
                       [](const RatingsGroup& g) { return !g.notFitted.empty() || g.converged; });
  }
  static bool AnyFitted(const RatingsResult& fit) {
    return std::any_of(fit.groups.begin(), fit.groups.end(), [](const RatingsGroup& g) { return g.notFitted.empty(); });
  }

  WalkPrice priceOf(const WalkMatch& match, const TeamRecords& records) const {
    WalkPrice price;
    if (!m_fit) {
      price.error = m_error;
      return price;
    }
    try {
      // The group, and a fixture it cannot price, as the ratings' own
      // pricing finds them; the sides' strengths as the walk trusts them.
      const FixturePrice fixture = PriceFixture(*m_fit, match.home, match.away, "");
      const SideStrengths home = StrengthsOf(*fixture.group, match.home, records.established(match.home));
      const SideStrengths away = StrengthsOf(*fixture.group, match.away, records.established(match.away));
      const TeamStrengths& strengths = fixture.group->strengths;
      const WalkExpectations goals{std::exp(strengths.homeAdvantage + home.attack - away.defence),
                                   std::exp(away.attack - home.defence), fixture.rho};
      CheckGridMass(goals.home, goals.away, goals.rho);
      price.expectations = goals;
      price.newcomer = home.prior || away.prior;
    } catch (const FixtureError& error) {
      price.error = error.what();
    }
    return price;
  }

  const std::vector<WalkMatch>& m_matches;
  const WalkSettings& m_settings;
  std::vector<WalkPrice>& m_prices;
  std::optional<RatingsResult> m_fit;
  std::string m_error = NoFit;  // why there is no fit
};

}  // namespace

std::vector<WalkPrice> WalkForward(const std::vector<WalkMatch>& matches, const WalkSettings& settings, int jobs) {
  std::vector<WalkPrice> prices(matches.size());
  const std::vector<std::vector<std::size_t>> groups = GroupsOf(matches);
  std::atomic<std::size_t> next = 0;
  std::atomic<bool> stopped = false;
  auto work = [&] {
    for (std::size_t g; !stopped && (g = next++) < groups.size();) {
      try {
        GroupWalk(matches, settings, prices).walk(groups[g]);
      } catch (const FitCancelled&) {
        stopped = true;
      } catch (const std::exception& error) {
        // Only running out of memory gets here; the group's matches say so.
        for (std::size_t i : groups[g]) prices[i] = {std::nullopt, error.what(), false};
      }
    }
  };
  const int threads = std::max(1, std::min(jobs, static_cast<int>(groups.size())));
  std::vector<std::jthread> workers;
  for (int i = 1; i < threads; ++i) workers.emplace_back(work);
  work();
  for (std::jthread& worker : workers) worker.join();
  // Thrown here, on the caller's thread, once no worker runs on.
  if (stopped) throw FitCancelled();
  return prices;
}
