#include "frontend/ratings/ratings_output.h"

#include <cmath>

#include <fmt/format.h>
#include <fmt/ostream.h>

#include "frontend/common/csv_reader.h"
#include "frontend/common/printable.h"

namespace {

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

void WriteGroup(ValueWriter& out, const RatingsGroup& g) {
  const auto group = out.object();
  {
    const auto key = out.object("key");
    for (const auto& [name, value] : g.key) out.field(name, value);
  }
  out.field("matches", g.matches);
  out.field("teams_count", g.teams.size());
  out.field("log_likelihood", g.logLikelihood);
  out.field("converged", g.converged);
  out.field("iterations", g.iterations);
  out.field("home_advantage", g.strengths.homeAdvantage);
  out.field("rho", g.strengths.rho);
  {
    const auto prior = out.object("prior");
    out.field("attack", g.prior.attack);
    out.field("defence", g.prior.defence);
    out.field("basis", PriorBasisName(g.prior.source));
    out.field("sides", g.prior.sides);
  }
  const auto teams = out.array("teams");
  for (std::size_t t = 0; t < g.teams.size(); ++t) {
    const ExpectedGoals goals = AgainstAverage(g, t);
    const auto team = out.object();
    out.field("team", g.teams[t].name);
    out.field("attack", g.teams[t].attack);
    out.field("defence", g.teams[t].defence);
    out.field("matches", g.teams[t].matches);
    out.field("goals_for", goals.scored);
    out.field("goals_against", goals.conceded);
  }
}

std::string KeyText(const RatingsGroup& g) {
  if (g.key.empty()) return "All results";
  std::vector<std::string> parts;
  for (const auto& [name, value] : g.key) parts.push_back(fmt::format("{} {}", name, Printable(value, 40)));
  return fmt::format("{}", fmt::join(parts, ", "));
}

std::string PriorText(const TeamPrior& prior) {
  const std::string basis = prior.source == TeamPrior::Source::LaterSides
                                ? fmt::format("the mean of the {} sides that joined lately", prior.sides)
                                : fmt::format("the mean of the weakest quarter, {} sides", prior.sides);
  return fmt::format("Unseen teams: attack {:.4f}, defence {:.4f} ({})", prior.attack, prior.defence, basis);
}

void WriteGroupText(const RatingsGroup& g, std::ostream& out) {
  fmt::print(out, "{}: {} matches, {} teams, log-likelihood {:.4f}, {}\n", KeyText(g), g.matches, g.teams.size(),
             g.logLikelihood, g.converged ? "converged" : "NOT converged");
  fmt::print(out, "Home advantage {:.4f}, rho {:.4f}\n\n", g.strengths.homeAdvantage, g.strengths.rho);
  std::size_t width = 4;
  for (const TeamRating& t : g.teams) width = std::max(width, Printable(t.name, 40).size());
  fmt::print(out, "  {:>3}  {:<{}}  {:>7}  {:>7}  {:>9}  {:>13}  {:>7}\n", "#", "Team", width, "Attack", "Defence",
             "Goals for", "Goals against", "Matches");
  for (std::size_t t = 0; t < g.teams.size(); ++t) {
    const ExpectedGoals goals = AgainstAverage(g, t);
    fmt::print(out, "  {:>3}  {:<{}}  {:>7.3f}  {:>7.3f}  {:>9.2f}  {:>13.2f}  {:>7}\n", t + 1,
               Printable(g.teams[t].name, 40), width, g.teams[t].attack, g.teams[t].defence, goals.scored,
               goals.conceded, g.teams[t].matches);
  }
  fmt::print(out, "\n{}\n", PriorText(g.prior));
}

}  // namespace

ExpectedGoals AgainstAverage(const RatingsGroup& group, std::size_t team) {
  const double venues = (1 + std::exp(group.strengths.homeAdvantage)) / 2;
  return {std::exp(group.strengths.attack[team] - MeanDefence(group)) * venues,
          std::exp(-group.strengths.defence[team]) * venues};
}

std::string ModelName(ScoreModel model) { return model == ScoreModel::Poisson ? "poisson" : "dixon-coles"; }

std::string PriorBasisName(TeamPrior::Source source) {
  return source == TeamPrior::Source::LaterSides ? "later_sides" : "weakest_quarter";
}

void WriteRatings(ValueWriter& out, const RatingsResult& fit) {
  const auto json = out.object();
  out.field("model", ModelName(fit.options.model));
  out.field("until", DateOfDay(fit.until));
  out.field("xi", fit.options.xi);
  const auto groups = out.array("groups");
  for (const RatingsGroup& g : fit.groups) WriteGroup(out, g);
}

void WriteRatingsText(const RatingsResult& fit, std::ostream& out) {
  fmt::print(out, "Ratings: {} model, matches before {}, xi {} a day\n", ModelName(fit.options.model),
             DateOfDay(fit.until), fit.options.xi);
  for (const RatingsGroup& g : fit.groups) {
    out << '\n';
    WriteGroupText(g, out);
  }
}

void WriteRatingsCsv(const RatingsResult& fit, std::ostream& out) {
  const std::string& by = fit.options.byColumn;
  CsvRecord header;
  if (!by.empty()) header.push_back(by);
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
      for (double v : {g.teams[t].attack, g.teams[t].defence}) line.push_back(fmt::format("{}", v));
      line.push_back(std::to_string(g.teams[t].matches));
      for (double v : {goals.scored, goals.conceded, g.strengths.homeAdvantage, g.strengths.rho, g.logLikelihood})
        line.push_back(fmt::format("{}", v));
      line.emplace_back(g.converged ? "true" : "false");
      out << CsvLine(line) << '\n';
    }
  }
}
