/*
 * Renders a ratings fit as JSON, as a text table for people and as CSV. Each of the three public
 * writers walks the fit's groups in their given order and then the sides set aside, and branches
 * on whether a group's notFitted reason is empty, since a group with a reason has no strengths to
 * show. Team rows rely on one shared index: place t in a group's teams is also place t in its
 * attack and defence strengths, and t + 1 is the printed rank. AgainstAverage supplies the
 * expected goals for all three forms, so they differ only in rounding.
 */
#include "frontend/ratings/ratings_output.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <fmt/ostream.h>

#include "frontend/common/csv_reader.h"
#include "frontend/common/printable.h"

namespace {

// The plain mean over the group's teams, not weighted by matches: defences 0.1, 0.3 and -0.1 give
// 0.1. It divides by the number of defences, so the group must be a fitted one with at least one
// team.
double MeanDefence(const RatingsGroup& group) {
  double sum = 0;
  for (double d : group.strengths.defence) sum += d;
  return sum / static_cast<double>(group.strengths.defence.size());
}

// The component number of a group, "1" when its split is one group.
std::string ComponentOf(const RatingsGroup& group) {
  // A key without a "component" entry falls back to "1", so the CSV's component cell is filled for
  // a group either way.
  for (const auto& [name, value] : group.key)
    if (name == "component") return value;
  return "1";
}

// A group not fitted: its key, matches, teams and why.
void WriteNotFitted(ValueWriter& out, const RatingsGroup& g) {
  // Written into the object WriteGroup has already opened, after the key and the counts, so no
  // object is opened here for the group itself.
  out.field("not_fitted", g.notFitted);
  const auto teams = out.array("teams");
  for (const TeamRating& t : g.teams) {
    const auto team = out.object();
    out.field("team", t.name);
    out.field("matches", t.matches);
  }
}

// The teams of a fitted group, each with its strengths and goals against
// the group's average side.
void WriteTeams(ValueWriter& out, const RatingsGroup& g) {
  const auto teams = out.array("teams");
  for (std::size_t t = 0; t < g.teams.size(); ++t) {
    // AgainstAverage takes the mean defence anew on each call, so a group of 20 teams costs 20
    // passes over its defences.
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

void WriteGroup(ValueWriter& out, const RatingsGroup& g) {
  const auto group = out.object();
  {
    // The block ends the key's scope object before "matches" is written; without it the fields
    // that follow would land inside "key".
    const auto key = out.object("key");
    for (const auto& [name, value] : g.key) out.field(name, value);
  }
  out.field("matches", g.matches);
  out.field("teams_count", g.teams.size());
  // Leaves before any strength, prior or convergence field is written, as a group with a reason
  // has none to report.
  if (!g.notFitted.empty()) return WriteNotFitted(out, g);
  out.field("log_likelihood", g.logLikelihood);
  out.field("converged", g.converged);
  out.field("iterations", g.iterations);
  if (g.rhoAtBound) {
    const auto atBound = out.array("at_bound");
    out.value("rho");
  }
  out.field("home_advantage", g.strengths.homeAdvantage);
  out.field("rho", g.strengths.rho);
  {
    const auto prior = out.object("prior");
    out.field("attack", g.prior.attack);
    out.field("defence", g.prior.defence);
    out.field("basis", PriorBasisName(g.prior.source));
    out.field("sides", g.prior.sides);
  }
  WriteTeams(out, g);
}

// Joins the key's pairs in their stored order: div E0 and component 2 give "div E0, component 2".
std::string KeyText(const RatingsGroup& g) {
  if (g.key.empty()) return "All results";
  std::vector<std::string> parts;
  for (const auto& [name, value] : g.key) parts.push_back(fmt::format("{} {}", name, Printable(value, 40)));
  return fmt::format("{}", fmt::join(parts, ", "));
}

std::string PriorText(const TeamPrior& prior) {
  const std::string basis = prior.source == TeamPrior::Source::LaterSides
                                ? fmt::format("the mean of the {} that joined lately", SidesText(prior.sides))
                                : fmt::format("the mean of the weakest quarter, {}", SidesText(prior.sides));
  return fmt::format("Unseen teams: attack {}, defence {} ({})", FigureText(prior.attack, 4),
                     FigureText(prior.defence, 4), basis);
}

// Failing to converge takes precedence: a fit that stopped short is reported as such even when its
// rho also sits at an edge.
std::string ConvergedText(const RatingsGroup& g) {
  if (!g.converged) return "NOT converged";
  return g.rhoAtBound ? "converged with rho at the edge of its region" : "converged";
}

void WriteNotFittedText(const RatingsGroup& g, std::ostream& out) {
  fmt::print(out, "{}: {} matches, {} teams, NOT fitted: {}\n", KeyText(g), g.matches, g.teams.size(), g.notFitted);
  std::vector<std::string> names;
  for (const TeamRating& t : g.teams) names.push_back(Printable(t.name, 40));
  fmt::print(out, "Priced from the prior: {}\n", fmt::join(names, ", "));
}

void WriteGroupText(const RatingsGroup& g, std::ostream& out) {
  if (!g.notFitted.empty()) return WriteNotFittedText(g, out);
  fmt::print(out, "{}: {} matches, {} teams, log-likelihood {}, {}\n", KeyText(g), g.matches, g.teams.size(),
             FigureText(g.logLikelihood, 4), ConvergedText(g));
  fmt::print(out, "Home advantage {}, rho {}\n\n", FigureText(g.strengths.homeAdvantage, 4),
             FigureText(g.strengths.rho, 4));
  // Starts at 4, the length of the heading "Team", and grows to the longest name. The names are
  // measured in the same Printable form, limit 40, that the rows print; measuring the raw names
  // could leave the columns out of line.
  std::size_t width = 4;
  for (const TeamRating& t : g.teams) width = std::max(width, Printable(t.name, 40).size());
  fmt::print(out, "  {:>3}  {:<{}}  {:>7}  {:>7}  {:>9}  {:>13}  {:>7}\n", "#", "Team", width, "Attack", "Defence",
             "Goals for", "Goals against", "Matches");
  for (std::size_t t = 0; t < g.teams.size(); ++t) {
    const ExpectedGoals goals = AgainstAverage(g, t);
    // These field widths repeat those of the heading above, so a change to one must be made in
    // both. The nested braces take their width from the argument after the name.
    fmt::print(out, "  {:>3}  {:<{}}  {:>7}  {:>7}  {:>9}  {:>13}  {:>7}\n", t + 1, Printable(g.teams[t].name, 40),
               width, FigureText(g.teams[t].attack, 3), FigureText(g.teams[t].defence, 3),
               FigureText(goals.scored, 2), FigureText(goals.conceded, 2), g.teams[t].matches);
  }
  fmt::print(out, "\n{}\n", PriorText(g.prior));
}

}  // namespace

ExpectedGoals AgainstAverage(const RatingsGroup& group, std::size_t team) {
  // Half the matches carry the home factor e^h and half carry 1, whichever side is scoring, so one
  // average serves both figures. With home advantage 0.3 it is (1 + 1.350) / 2 = 1.175; attack 0.2
  // against a mean defence of 0.1 then scores e^0.1 · 1.175 = 1.30, and defence 0.25 concedes
  // e^-0.25 · 1.175 = 0.92.
  const double venues = (1 + std::exp(group.strengths.homeAdvantage)) / 2;
  return {std::exp(group.strengths.attack[team] - MeanDefence(group)) * venues,
          std::exp(-group.strengths.defence[team]) * venues};
}

std::string SetAsideName(SetAsideSide::Reason reason) {
  switch (reason) {
    case SetAsideSide::Reason::NoWeight: return "no_weight";
    case SetAsideSide::Reason::NeverConceded: return "never_conceded";
    // Leaves the switch for the return below it, which gives the function a value on the path past
    // the switch as well.
    case SetAsideSide::Reason::NeverScored: break;
  }
  return "never_scored";
}

std::string ModelName(ScoreModel model) { return model == ScoreModel::Poisson ? "poisson" : "dixon-coles"; }

std::string SidesText(int sides) { return fmt::format("{} side{}", sides, sides == 1 ? "" : "s"); }

std::string PriorBasisName(TeamPrior::Source source) {
  return source == TeamPrior::Source::LaterSides ? "later_sides" : "weakest_quarter";
}

void WriteSetAside(ValueWriter& out, const RatingsResult& fit) {
  const auto aside = out.array("set_aside");
  for (const SetAsideSide& side : fit.setAside) {
    const auto item = out.object();
    // The field is named after the split column itself, so a fit split by div writes "div" here,
    // and an unsplit fit writes no such field.
    if (!fit.options.byColumn.empty()) out.field(fit.options.byColumn, side.byValue);
    out.field("team", side.name);
    out.field("matches", side.matches);
    out.field("reason", SetAsideName(side.reason));
  }
}

void WriteRatings(ValueWriter& out, const RatingsResult& fit) {
  const auto json = out.object();
  out.field("model", ModelName(fit.options.model));
  out.field("until", DateOfDay(fit.until));
  out.field("xi", fit.options.xi);
  {
    // The enclosing block closes this array first, so that "set_aside" lands beside "groups" in
    // the outer object.
    const auto groups = out.array("groups");
    for (const RatingsGroup& g : fit.groups) WriteGroup(out, g);
  }
  if (!fit.setAside.empty()) WriteSetAside(out, fit);
}

void WriteRatingsText(const RatingsResult& fit, std::ostream& out) {
  fmt::print(out, "Ratings: {} model, matches before {}, xi {} a day\n", ModelName(fit.options.model),
             DateOfDay(fit.until), fit.options.xi);
  for (const RatingsGroup& g : fit.groups) {
    out << '\n';
    WriteGroupText(g, out);
  }
  if (fit.setAside.empty()) return;
  fmt::print(out, "\nSet aside, priced from the prior:\n");
  for (const SetAsideSide& side : fit.setAside) {
    const std::string where = fit.options.byColumn.empty() ? "" : fmt::format("{} {}: ", fit.options.byColumn, Printable(side.byValue, 40));
    fmt::print(out, "  {}{}, {} matches, {}\n", where, Printable(side.name, 40), side.matches, SetAsideText(side.reason));
  }
}

namespace {

// Decides once, for the whole table, whether the note column exists. LineWithoutFigures adds its
// note without asking, so this must be true whenever a group was not fitted or a side was set
// aside; otherwise those lines would be one cell longer than the header.
bool NeedsNote(const RatingsResult& fit) {
  return Partial(fit) ||
         std::any_of(fit.groups.begin(), fit.groups.end(), [](const RatingsGroup& g) { return g.rhoAtBound; });
}

// One CSV line of a side with no strengths: the --by value, the component,
// the name and matches, the note; every figure empty.
CsvRecord LineWithoutFigures(const RatingsResult& fit, const std::string& byValue, const std::string& component,
                             const std::string& name, int matches, const std::string& note) {
  CsvRecord line;
  if (!fit.options.byColumn.empty()) line.push_back(byValue);
  // The first six columns in the header's order: component, empty rank, team, empty attack, empty
  // defence, matches.
  for (std::string cell : {component, std::string(), name, std::string(), std::string(), std::to_string(matches)})
    line.push_back(cell);
  // Five empty cells stand for goals_for, goals_against, home_advantage, rho and log_likelihood.
  // Without a split the line grows from 6 cells to 11, "false" makes 12 and the note 13, as many
  // as the header has with its note.
  line.resize(line.size() + 5);
  line.emplace_back("false");
  line.push_back(note);
  return line;
}

}  // namespace

void WriteRatingsCsv(const RatingsResult& fit, std::ostream& out) {
  const std::string& by = fit.options.byColumn;
  const bool note = NeedsNote(fit);
  CsvRecord header;
  if (!by.empty()) header.push_back(by);
  // Cells are filled by position, both in the loop below and in LineWithoutFigures, so a column
  // added or moved here must be added or moved in both.
  for (const char* name : {"component", "rank", "team", "attack", "defence", "matches", "goals_for", "goals_against",
                           "home_advantage", "rho", "log_likelihood", "converged"})
    header.emplace_back(name);
  if (note) header.emplace_back("note");
  out << CsvLine(header) << '\n';
  for (const RatingsGroup& g : fit.groups) {
    for (std::size_t t = 0; t < g.teams.size(); ++t) {
      if (!g.notFitted.empty()) {
        out << CsvLine(LineWithoutFigures(fit, g.byValue, ComponentOf(g), g.teams[t].name, g.teams[t].matches,
                                          "not fitted: " + g.notFitted))
            << '\n';
        continue;
      }
      const ExpectedGoals goals = AgainstAverage(g, t);
      CsvRecord line;
      if (!by.empty()) line.push_back(g.byValue);
      for (std::string cell : {ComponentOf(g), std::to_string(t + 1), g.teams[t].name}) line.push_back(cell);
      // The plain {} of fmt writes the shortest digits that read back as the same double, so the
      // CSV keeps the precision that the text table rounds away.
      for (double v : {g.teams[t].attack, g.teams[t].defence}) line.push_back(fmt::format("{}", v));
      line.push_back(std::to_string(g.teams[t].matches));
      for (double v : {goals.scored, goals.conceded, g.strengths.homeAdvantage, g.strengths.rho, g.logLikelihood})
        line.push_back(fmt::format("{}", v));
      line.emplace_back(g.converged ? "true" : "false");
      // Once the header has the column, a fitted line needs the cell too, empty when rho is inside
      // its region.
      if (note) line.emplace_back(g.rhoAtBound ? "rho at the edge of its region" : "");
      out << CsvLine(line) << '\n';
    }
  }
  // These sides are stored outside the groups, so they have no component to name and follow all
  // the group lines.
  for (const SetAsideSide& side : fit.setAside)
    out << CsvLine(LineWithoutFigures(fit, side.byValue, "", side.name, side.matches,
                                      "set aside: " + SetAsideText(side.reason)))
        << '\n';
}
