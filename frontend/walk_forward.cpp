#include "frontend/walk_forward.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <thread>
#include <unordered_map>

#include "frontend/ratings_groups.h"
#include "frontend/ratings_pricing.h"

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

// How many matches each team played in the FirstWeeksDays before a day,
// moved forward one day at a time over the group's results in day order.
class RecentMatches {
 public:
  explicit RecentMatches(const std::vector<ResultRow>& results) : m_results(results) {}

  void advanceTo(int day) {
    for (; m_added < m_results.size() && m_results[m_added].day < day; ++m_added) count(m_results[m_added], 1);
    for (; m_removed < m_added && m_results[m_removed].day < day - FirstWeeksDays; ++m_removed) {
      count(m_results[m_removed], -1);
    }
  }
  bool established(const std::string& team) const {
    const auto found = m_counts.find(team);
    return found != m_counts.end() && found->second >= FirstWeeksMatches;
  }
  std::size_t added() const { return m_added; }

 private:
  void count(const ResultRow& result, int step) {
    m_counts[result.home] += step;
    m_counts[result.away] += step;
  }

  const std::vector<ResultRow>& m_results;
  std::size_t m_added = 0, m_removed = 0;
  std::unordered_map<std::string, int> m_counts;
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

// The results before the day whose two sides are past their first weeks.
std::vector<ResultRow> FitData(const std::vector<ResultRow>& results, const RecentMatches& recent) {
  std::vector<ResultRow> data;
  for (std::size_t i = 0; i < recent.added(); ++i) {
    if (recent.established(results[i].home) && recent.established(results[i].away)) data.push_back(results[i]);
  }
  return data;
}

class GroupWalk {
 public:
  GroupWalk(const std::vector<WalkMatch>& matches, const WalkSettings& settings, std::vector<WalkPrice>& prices)
      : m_matches(matches), m_settings(settings), m_prices(prices) {}

  void walk(const std::vector<std::size_t>& members) {
    const std::vector<ResultRow> results = ResultsOf(m_matches, members);
    RecentMatches recent(results);
    for (std::size_t first = 0; first < members.size();) {
      const int day = m_matches[members[first]].day;
      std::size_t last = first;
      while (last < members.size() && m_matches[members[last]].day == day) ++last;
      recent.advanceTo(day);
      refit(FitData(results, recent), day);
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
    try {
      m_fit = m_fit ? FitResults(data, options, *m_fit) : FitResults(data, options);
      m_error = Converged(*m_fit) ? "" : NotConverged;
    } catch (const RatingsFitError&) {
      m_error = NoFit;
    } catch (const ResultsError&) {
      m_error = NoFit;
    }
    if (!m_error.empty()) m_fit.reset();
  }

  static bool Converged(const RatingsResult& fit) {
    return std::all_of(fit.groups.begin(), fit.groups.end(), [](const RatingsGroup& g) { return g.converged; });
  }

  WalkPrice priceOf(const WalkMatch& match, const RecentMatches& recent) const {
    WalkPrice price;
    if (!m_fit) {
      price.error = m_error;
      return price;
    }
    try {
      const FixturePrice fixture = PriceFixture(*m_fit, match.home, match.away, "");
      price.expectations = WalkExpectations{fixture.home, fixture.away, fixture.rho};
      price.newcomer = fixture.homePrior || fixture.awayPrior || !recent.established(match.home) ||
                       !recent.established(match.away);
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
  auto work = [&] {
    for (std::size_t g; (g = next++) < groups.size();) {
      try {
        GroupWalk(matches, settings, prices).walk(groups[g]);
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
  return prices;
}
