/*
 * Writes a finished fit as JSON, as text tables for reading, or as CSV with one line per team. The
 * three forms walk the groups and their teams in the order the fit left them, so a team's place in
 * the list is its rank. All take the goals figures from AgainstAverage, which turns log strengths
 * into goals per match. JSON and CSV carry the numbers unrounded, while the text form shortens
 * them with FigureText.
 */
#include "frontend/ratings_output.h"

#include <cmath>

#include <fmt/format.h>
#include <fmt/ostream.h>

#include "frontend/csv_reader.h"
#include "frontend/printable.h"

namespace {

// Strengths are held per team of the group, and a group is built from at least one match, so the
// divisor is not zero.
double MeanDefence(const RatingsGroup& group) {
  double sum = 0;
  for (double d : group.strengths.defence) sum += d;
  return sum / static_cast<double>(group.strengths.defence.size());
}

// The component number of a group, "1" when its split is one group.
std::string ComponentOf(const RatingsGroup& group) {
  for (const auto& [name, value] : group.key)
    if (name == "component") return value;
  return "1";
}

nlohmann::ordered_json GroupJson(const RatingsGroup& g) {
  nlohmann::ordered_json json;
  // Set to an object first, so that a group with an empty key is written as {} and not as null.
  json["key"] = nlohmann::ordered_json::object();
  for (const auto& [name, value] : g.key) json["key"][name] = value;
  json["matches"] = g.matches;
  json["teams_count"] = g.teams.size();
  json["log_likelihood"] = g.logLikelihood;
  json["converged"] = g.converged;
  json["iterations"] = g.iterations;
  json["home_advantage"] = g.strengths.homeAdvantage;
  json["rho"] = g.strengths.rho;
  json["prior"] = {{"attack", g.prior.attack},
                   {"defence", g.prior.defence},
                   {"basis", PriorBasisName(g.prior.source)},
                   {"sides", g.prior.sides}};
  // The reference points into `json`, whose ordered form keeps its members in a vector. Adding
  // another key to `json` after this line could move them and leave `teams` dangling, so new keys
  // belong above it.
  nlohmann::ordered_json& teams = json["teams"] = nlohmann::ordered_json::array();
  for (std::size_t t = 0; t < g.teams.size(); ++t) {
    const ExpectedGoals goals = AgainstAverage(g, t);
    teams.push_back({{"team", g.teams[t].name},
                     {"attack", g.teams[t].attack},
                     {"defence", g.teams[t].defence},
                     {"matches", g.teams[t].matches},
                     {"goals_for", goals.scored},
                     {"goals_against", goals.conceded}});
  }
  return json;
}

// The key is empty when the fit had no --by column and all its teams were linked by matches, so
// the one group is all there is to name.
std::string KeyText(const RatingsGroup& g) {
  if (g.key.empty()) return "All results";
  std::vector<std::string> parts;
  for (const auto& [name, value] : g.key) parts.push_back(fmt::format("{} {}", name, Printable(value, 40)));
  return fmt::format("{}", fmt::join(parts, ", "));
}

// "1 side", "3 sides".
std::string SidesText(int sides) { return fmt::format("{} side{}", sides, sides == 1 ? "" : "s"); }

// The number of sides is shown because a mean over one or two sides says much less than one over
// many.
std::string PriorText(const TeamPrior& prior) {
  const std::string basis = prior.source == TeamPrior::Source::LaterSides
                                ? fmt::format("the mean of the {} that joined lately", SidesText(prior.sides))
                                : fmt::format("the mean of the weakest quarter, {}", SidesText(prior.sides));
  return fmt::format("Unseen teams: attack {}, defence {} ({})", FigureText(prior.attack, 4),
                     FigureText(prior.defence, 4), basis);
}

void WriteGroupText(const RatingsGroup& g, std::ostream& out) {
  fmt::print(out, "{}: {} matches, {} teams, log-likelihood {}, {}\n", KeyText(g), g.matches, g.teams.size(),
             FigureText(g.logLikelihood, 4), g.converged ? "converged" : "NOT converged");
  fmt::print(out, "Home advantage {}, rho {}\n\n", FigureText(g.strengths.homeAdvantage, 4),
             FigureText(g.strengths.rho, 4));
  // Starts at the length of the heading "Team", so short names do not push the heading out of
  // line. Names are measured as Printable gives them, since that is the form printed in the rows.
  std::size_t width = 4;
  for (const TeamRating& t : g.teams) width = std::max(width, Printable(t.name, 40).size());
  fmt::print(out, "  {:>3}  {:<{}}  {:>7}  {:>7}  {:>9}  {:>13}  {:>7}\n", "#", "Team", width, "Attack", "Defence",
             "Goals for", "Goals against", "Matches");
  for (std::size_t t = 0; t < g.teams.size(); ++t) {
    const ExpectedGoals goals = AgainstAverage(g, t);
    fmt::print(out, "  {:>3}  {:<{}}  {:>7}  {:>7}  {:>9}  {:>13}  {:>7}\n", t + 1, Printable(g.teams[t].name, 40),
               width, FigureText(g.teams[t].attack, 3), FigureText(g.teams[t].defence, 3),
               FigureText(goals.scored, 2), FigureText(goals.conceded, 2), g.teams[t].matches);
  }
  fmt::print(out, "\n{}\n", PriorText(g.prior));
}

}  // namespace

ExpectedGoals AgainstAverage(const RatingsGroup& group, std::size_t team) {
  // The home advantage multiplies the home side's goals only, so a team that plays half its
  // matches at home has the mean of 1 and exp(home advantage) as its factor. A home advantage of
  // 0.25 gives (1 + 1.284) / 2, about 1.142.
  const double venues = (1 + std::exp(group.strengths.homeAdvantage)) / 2;
  return {std::exp(group.strengths.attack[team] - MeanDefence(group)) * venues,
          std::exp(-group.strengths.defence[team]) * venues};
}

std::string ModelName(ScoreModel model) { return model == ScoreModel::Poisson ? "poisson" : "dixon-coles"; }

std::string PriorBasisName(TeamPrior::Source source) {
  return source == TeamPrior::Source::LaterSides ? "later_sides" : "weakest_quarter";
}

nlohmann::ordered_json RatingsJson(const RatingsResult& fit) {
  nlohmann::ordered_json json;
  json["model"] = ModelName(fit.options.model);
  json["until"] = DateOfDay(fit.until);
  json["xi"] = fit.options.xi;
  // As in GroupJson, this reference holds only while no further key is added to `json`, so the
  // groups come last.
  nlohmann::ordered_json& groups = json["groups"] = nlohmann::ordered_json::array();
  for (const RatingsGroup& g : fit.groups) groups.push_back(GroupJson(g));
  return json;
}

void WriteRatingsText(const RatingsResult& fit, std::ostream& out) {
  fmt::print(out, "Ratings: {} model, matches before {}, xi {} a day\n", ModelName(fit.options.model),
             DateOfDay(fit.until), fit.options.xi);
  for (const RatingsGroup& g : fit.groups) {
    out << '\n';
    WriteGroupText(g, out);
  }
}

// The group's own figures, such as rho and the log-likelihood, are repeated on each of its lines,
// so a line can be read without the others. The --by column is present only when one was asked
// for, and the header and the lines test the same condition to stay aligned.
void WriteRatingsCsv(const RatingsResult& fit, std::ostream& out) {
  const std::string& by = fit.options.byColumn;
  CsvRecord header;
  if (!by.empty()) header.push_back(by);
  // The cells below are pushed in exactly this order. A column added here needs its cell at the
  // same place in the loop.
  for (const char* name : {"component", "rank", "team", "attack", "defence", "matches", "goals_for", "goals_against",
                           "home_advantage", "rho", "log_likelihood", "converged"})
    header.emplace_back(name);
  out << CsvLine(header) << '\n';
  for (const RatingsGroup& g : fit.groups) {
    for (std::size_t t = 0; t < g.teams.size(); ++t) {
      const ExpectedGoals goals = AgainstAverage(g, t);
      CsvRecord line;
      if (!by.empty()) line.push_back(g.byValue);
      for (std::string cell : {ComponentOf(g), std::to_string(t + 1), g.teams[t].name}) line.push_back(cell);
      // A plain {} prints the shortest digits that read back as the same double, so nothing is
      // lost to rounding.
      for (double v : {g.teams[t].attack, g.teams[t].defence}) line.push_back(fmt::format("{}", v));
      line.push_back(std::to_string(g.teams[t].matches));
      for (double v : {goals.scored, goals.conceded, g.strengths.homeAdvantage, g.strengths.rho, g.logLikelihood})
        line.push_back(fmt::format("{}", v));
      line.emplace_back(g.converged ? "true" : "false");
      out << CsvLine(line) << '\n';
    }
  }
}
