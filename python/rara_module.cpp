// The Python module rara: rara-cli's conversion of one match and of a whole
// pandas DataFrame, with rara-cli's options and results. Every function
// returns the values rara-cli's own code makes (the JSON value of one match,
// the batch's result cells, the backtest's figures) as Python objects, with
// no text in between, so Python and the command line agree to the last bit.

#include <pybind11/pybind11.h>

#include "frontend/match/json_output.h"
#include "frontend/match/match_run.h"
#include "python/frame_backtest.h"
#include "python/frame_conversion.h"
#include "python/frame_ratings.h"
#include "python/odds_conversion.h"
#include "python/python_numbers.h"
#include "python/python_options.h"
#include "python/python_writer.h"

namespace py = pybind11;
using namespace pybind11::literals;

namespace {

// Becomes the module's __doc__ when PYBIND11_MODULE assigns it. It is a raw string, so line
// breaks, quotes and backslashes reach Python's help exactly as typed here, indentation included.
constexpr const char* ModuleDoc = R"(Asian handicap and over/under prices from 1X2 odds, as the rara window makes them.

convert(home, draw, away)   one match, as the dict rara-cli --format json prints
convert_frame(df)           every row of a pandas DataFrame, as rara-cli --batch converts a CSV file
backtest(df)                the figures of rara-cli backtest --format json over a DataFrame, as a dict
ratings(df)                 team strengths fitted from a DataFrame of results, as rara-cli ratings --format json
price_fixtures(results, fixtures)  a DataFrame of fixtures priced from those strengths, as rara-cli ratings --fixtures
odds(values, from, to)      prices converted between odds formats: a number, a list or a Series

convert and convert_frame also price the markets of each run's score grid
(markets="all" or names; total_lines, handicap_lines, team_total_lines, and
correct_scores for a frame), as rara-cli's --markets and its line options;
convert_frame appends them as the batch's market columns.

odds_format (decimal, hongkong, malay, indonesian, american or fractional)
says how the prices given are written, as rara-cli's --odds-format: the odds,
the quotes' prices and a frame's price columns. Results are always decimal.
)";

// pybind11 shows this below the signature it generates. That signature names home, draw, away,
// precision, water and detail; margin, model, rho, ou, ah and the offer options arrive through
// **kwargs, so a caller learns of them from this text alone. A keyword added to the parser needs
// its entry here.
constexpr const char* ConvertDoc = R"(Converts one match and returns what rara-cli --format json prints for it, as a dict.

home, draw, away: the European (1X2) decimal odds, each a text ("1.22", read as
    rara-cli reads it) or a number: an int (numpy's integers too), or a float
    (numpy.float64, numpy.float32 ...) as the shortest text that reads back to
    the same double; a float32 is its exact double, so numpy.float32(1.22) is
    "1.2200000286102295"; a decimal.Decimal as its own text ("2.20"), as a
    frame's cell takes it. bool is refused.
precision: the last refinement level of the fit, an int from 3 to 7.
water: the total water the reported prices add up to, a text or a number.
detail: True adds the fit level by level under "fit", as --detail does.
margin, model, rho, ou, ah: the market model, as rara-cli's --margin, --model,
    --rho, --ou and --ah; a quote as a tuple (line, over, under) or
    (line, home, away): ou=(2.5, 1.95, 1.87), ah=("-0.5/1", 2.02, 1.84).
    Without them the run is the window's.
offer, kelly_fraction, bankroll: a book's prices held against the run's
    score grid, as rara-cli's --offer, --kelly-fraction and --bankroll: offer
    a text or a list of texts (offer=["match:home:2.10",
    "totals:over:2.5:1.95"]), the prices in odds_format; each gets its fair
    price, edge, Kelly fraction and stake under "offers".

A failed run is no exception: the dict keeps everything the run made before
it failed, and "error" holds the message (None when the run completed).
Raises ValueError for an option rara-cli refuses, with its message, and
TypeError for a value of the wrong type or an unknown keyword.

>>> rara.convert("1.22", "5.35", "12.29")["report"][2]
'  1           1.94              -1.5                1.96'
>>> rara.convert(1.22, 0, 12.29)["error"]
'Floating point division by zero.'
)";

// The signature above this text supplies the defaults of columns, jobs, precision and water. The
// market model, quote column and markets keywords travel in **kwargs, so their names and defaults
// are visible to Python's help only as far as they are written here.
constexpr const char* ConvertFrameDoc = R"(Converts every row of a pandas DataFrame and returns a new DataFrame.

The result has the input's index and columns, then the result columns of
rara-cli --batch under the same names: return_rate, p_home, p_draw, p_away,
exp_home, exp_away, ah1_line, ah1_value, ah1_home, ah1_away ... ou3_under,
and error. Numbers are float64 (NaN where a run did not get that far), the
line labels and error are text (None where empty). A row that fails keeps
what its run made, with the message in error; it never raises.

columns: the names of the home, draw and away odds columns, found as
    rara-cli finds them (any case, blanks around them ignored). Columns named
    precision and water override the options per row.
A cell is read as in a CSV file: a text as it stands, an int as its digits,
a float (float32 widened exactly) as the shortest text that reads back to
its double, and None, NaN or pandas.NA as an empty cell (which fails its row
as an empty cell does in rara-cli); numpy float and int columns are read
straight from their arrays.
jobs: rows converted at once, 1 to 256; None uses every core. The GIL is
    released while the rows convert; the order of the rows never changes.
    Ctrl+C stops the rows within about 0.05 s with KeyboardInterrupt.
precision, water, margin, model, rho: as for convert().
ou_columns, ou_line, ah_columns: the quote columns the market model fits to,
    as rara-cli's --ou-columns, --ou-line and --ah-columns:
    ou_columns=("over25_price", "under25_price"),
    ah_columns=("ah_line", "ah_home_price", "ah_away_price").
markets, total_lines, handicap_lines, team_total_lines, correct_scores: the
    markets priced from each row's score grid, as rara-cli --batch's
    --markets, --total-lines, --handicap-lines, --team-total-lines and
    --correct-scores: markets="all" or names ("match,totals" or a tuple),
    the lines as a tuple, a list or a text (total_lines=(2.25, "2/2.5")),
    correct_scores an int (default 10). The batch's market columns come after
    error, under its names and in its order: the prices as float64 (NaN for
    a side that cannot win and for a failed row), correct_score_<n> as text
    ("1-0"; None where empty).

The input's columns are copied into the result; the result columns are
made once, not copied again.

Raises ValueError when a column is missing or an option is refused, with
rara-cli's message, or when the frame already has a result column (such as
a frame convert_frame returned), naming them; TypeError for a value of the
wrong type.

>>> frame = pandas.DataFrame({"home": [1.22, 2.1], "draw": [5.35, 3.4], "away": [12.29, 3.6]})
>>> rara.convert_frame(frame)["ah1_line"].tolist()
['-1.5', '-0/0.5']
>>> rara.convert_frame(frame, markets="correct_score", correct_scores=1)["correct_score_1"].tolist()
['2-0', '1-0']
)";

// Unlike convert and convert_frame, backtest has precision and water among its **kwargs too: its
// signature names just df, columns and jobs, and every other option is described to the caller
// here.
constexpr const char* BacktestDoc = R"(Backtests the prices over a pandas DataFrame of finished matches.

Returns the figures rara-cli backtest --format json prints for the same rows
and options, as a dict: {"all": {...}, "groups": [...]}. The rows go to
rara-cli backtest's own row code, their cells read as convert_frame reads
them: a float as its shortest text, so 2.0 goals are "2" and a season of
2019.0 groups as "2019"; NaN, None and pandas.NA are empty cells.

columns: the home, draw and away odds columns.
results, ah_columns, ou_columns, ou_line, by, edge, fit_with, precision,
    water, margin, model, rho, markets, total_lines, handicap_lines,
    team_total_lines: the options of rara-cli backtest, with underscores for
    dashes; lists of columns as tuples or lists. markets ("all" or names) adds the scores of the method's score
    grid under "markets".
stake="kelly", kelly_fraction, bankroll: rara-cli backtest's --stake kelly,
    --kelly-fraction and --bankroll: each value bet staked at its Kelly share
    of the bankroll before its date (the column date: YYYY-MM-DD texts, or
    datetimes), and each group's bankroll under "bankroll": {"final",
    "max_drawdown", "bets"}.
model="ratings", xi: the walk forward of rara-cli backtest --model ratings
    instead: each match priced from team strengths fitted to the frame's
    earlier results (columns date as YYYY-MM-DD texts, home_team,
    away_team; league, when there, walked apart), beside the market's
    figures: {"model", "xi", "first_weeks", "ratings", "market", "settled",
    "newcomers"}. It runs with the GIL released; Ctrl+C stops it with
    KeyboardInterrupt.
jobs: rows priced at once, 1 to 256; None uses every core. The GIL is
    released while the rows are priced; Ctrl+C stops them with
    KeyboardInterrupt.

Raises ValueError for a missing column or an option rara-cli refuses, with
its message, and TypeError for a value of the wrong type.

>>> rara.backtest(matches, ("odds_home", "odds_draw", "odds_away"), by=("league",))["all"]
)";

// The signature names df alone, so until, xi, model and by, with their defaults, are known to the
// caller from this text.
constexpr const char* RatingsDoc = R"(Fits each team's attack and defence to a pandas DataFrame of results.

Returns what rara-cli ratings --format json prints for the same rows and
options, as a dict: {"model", "until", "xi", "groups": [{"key", "matches",
"teams_count", "log_likelihood", "converged", "iterations",
"home_advantage", "rho", "prior", "teams": [...]}]}, teams strongest first.

df: the results, with columns date (text YYYY-MM-DD; dates, datetimes
    and Timestamps, in a datetime or an object column, are taken as their
    dates; NaT is a missing date), home_team, away_team, home_goals and
    away_goals.
until: fit the matches strictly before this date, "YYYY-MM-DD", a
    datetime.date, a datetime or a pandas.Timestamp at midnight (default:
    the day after the last); each counts exp(-xi x days before it).
xi: the time decay per day, 0 or more.
model: "dixon-coles" (default) or "poisson".
by: a column whose every value is fitted apart, such as "league" (or
    "date", the date column itself).

Rows dated until or later are outside the fit and are not read beyond
their date: they may be fixtures, their goals blank. The fit runs with the
GIL released; Ctrl+C stops it with KeyboardInterrupt.

Raises ValueError for a missing column, a result that will not do (naming
its row, from 1, and its column), a group too small to fit, or an option
rara-cli refuses, with rara-cli's message.

>>> rara.ratings(results, until="2023-08-01", xi=0.001)["groups"][0]["log_likelihood"]
)";

// The options shared with ratings() are parsed by the same RatingsFrameOptions, which is why they
// are described by reference; a change to them there belongs in RatingsDoc.
constexpr const char* PriceFixturesDoc = R"(Prices a DataFrame of fixtures from strengths fitted to a DataFrame of results.

Returns the fixtures frame (its index and columns) with the columns rara-cli
ratings --fixtures writes after them: exp_home and exp_away (float64, NaN
for a fixture not priced), prior ("home", "away" or "both" for a side the
fit never saw and priced from its group's prior; None for neither),
prior_basis ("later_sides" or "weakest_quarter"), error (None when priced),
then, with markets, the batch's market columns as convert_frame gives them.

results: as for ratings(); fixtures: columns home_team and away_team (and
    the by column).
until, xi, model, by: as for ratings().
markets, total_lines, handicap_lines, team_total_lines, correct_scores: as
    for convert_frame, priced on each fixture's Dixon-Coles grid.

>>> rara.price_fixtures(results, pandas.DataFrame({"home_team": ["Arsenal"], "away_team": ["Luton"]}))
)";

// All options come as keywords and are parsed in full before the fit is entered, so a refused one
// raises before RatingsFrame has done any work.
py::object RatingsWith(py::object results, const py::kwargs& options) {
  // The flag is the one difference between the two calls of this parser: false here, true for
  // price_fixtures, whose documentation adds the markets and line options.
  return RatingsFrame(results, RatingsFrameOptions(options, false));
}

// Both frames are plain py::object, so the compiler cannot tell them apart: swapping them here or
// in the module.def below would still build, and would fit the strengths to the fixtures.
py::object PriceFixturesWith(py::object results, py::object fixtures, const py::kwargs& options) {
  return PriceFixturesFrame(results, fixtures, RatingsFrameOptions(options, true));
}

// The one match rara-cli would run for these options.
MatchRun RunOptions(const Options& options) {
  // Other Python threads run while the match is computed. Nothing in this scope may touch a Python
  // object; Options was filled from them beforehand. The destructor takes the GIL back on return
  // and also when an exception leaves, so the caller can go on using Python objects and pybind11
  // can translate the exception.
  py::gil_scoped_release release;
  return RunOneMatch(options);
}

// The named keywords and the others in one dict, for the option parser.
py::dict AllOptions(const py::kwargs& others, py::object precision, py::object water) {
  // A const py::kwargs does not protect the dict it refers to, so the keys are added to a shallow
  // copy and the caller's dict stays as it was.
  py::dict all = others.attr("copy")();
  // This cannot overwrite a key from others: precision and water are named arguments of both
  // callers, and pybind11 takes named arguments out of the kwargs. For convert(1.22, 5.35, 12.29,
  // precision=5, rho=0.1), others is {"rho": 0.1} and the result holds rho, precision 5 and the
  // default water.
  all["precision"] = precision;
  all["water"] = water;
  return all;
}

// Works in three steps whose order matters: read the Python arguments into a plain Options with
// the GIL held, run the match without it, then build the result with the GIL held again.
py::object Convert(py::object home, py::object draw, py::object away, py::object precision, py::object water,
                   py::object detail, const py::kwargs& others) {
  py::dict options = AllOptions(others, precision, water);
  // Added here and not in AllOptions, because ConvertFrameWith shares that helper and has no
  // detail argument to pass.
  options["detail"] = detail;
  // Each odd is turned to text first, so 1.22 and "1.22" give MatchOptions the same input. C++
  // leaves the order of the three NumberText calls open, so with two bad odds it is not fixed
  // which one the exception names.
  const Options checked =
      MatchOptions(NumberText(home, "home"), NumberText(draw, "draw"), NumberText(away, "away"), options);
  const MatchRun run = RunOptions(checked);
  // The lambda holds run and checked by reference, so it must be called before Convert returns and
  // not be stored. The flag comes from checked, the parsed bool, not from the Python object
  // detail.
  return PythonObjectOf([&](ValueWriter& out) { WriteMatch(out, run, checked.detail); });
}

// The GIL is still held here, and the parsing needs it. Columns and jobs go to the parser on their
// own, while precision and water join the other keywords, as they do for convert.
py::object ConvertFrameWith(py::object frame, py::object columns, py::object jobs, py::object precision,
                            py::object water, const py::kwargs& others) {
  // The options are an argument of the call, so they are parsed completely before ConvertFrame
  // starts: a refused option raises before a row is converted.
  return ConvertFrame(frame, FrameOptions(columns, jobs, AllOptions(others, precision, water)));
}

// AllOptions is not needed, since precision and water are already in others when given. When they
// are not, the keys are absent, and no default is filled in on this side.
py::object BacktestWith(py::object frame, py::object columns, py::object jobs, const py::kwargs& others) {
  return BacktestFrame(frame, BacktestFrameOptions(columns, jobs, others));
}

}  // namespace

// The name _rara must match the extension's file name, because Python looks for the init function
// PyInit__rara that this macro defines. The body runs when the module is imported.
PYBIND11_MODULE(_rara, module) {
  module.doc() = ModuleDoc;
  // The default stays text, so it reaches the option parser as written and not by way of a double.
  // pybind11 makes a Python str of it at each use below, so the local may end with this function.
  const std::string water(DefaultTotalWaterText);
  // Names are matched to Convert's parameters by position, and those are all py::object, so a
  // reordered list would compile and silently swap values. After kw_only, arguments need their
  // keyword: convert(1.22, 5.35, 12.29, 5) raises TypeError.
  module.def("convert", &Convert, ConvertDoc, "home"_a, "draw"_a, "away"_a, py::kw_only(),
             "precision"_a = MinPrecision, "water"_a = water, "detail"_a = false);
  // The default columns are one object shared by all calls; as a tuple it cannot be changed by one
  // call for the next. Columns stands before kw_only, so it may be given by position.
  module.def("convert_frame", &ConvertFrameWith, ConvertFrameDoc, "df"_a,
             "columns"_a = py::make_tuple("home", "draw", "away"), py::kw_only(), "jobs"_a = py::none(),
             "precision"_a = MinPrecision, "water"_a = water);
  // Naming precision or water here would take them out of the kwargs that BacktestWith passes on,
  // so the wrapper would then have to add them back.
  module.def("backtest", &BacktestWith, BacktestDoc, "df"_a, "columns"_a = py::make_tuple("home", "draw", "away"),
             py::kw_only(), "jobs"_a = py::none());
  // There is no *args, so a second positional value raises TypeError; every option must be given
  // by keyword.
  module.def("ratings", &RatingsWith, RatingsDoc, "df"_a);
  module.def("price_fixtures", &PriceFixturesWith, PriceFixturesDoc, "results"_a, "fixtures"_a);
  // Bound without a wrapper, as there are no kwargs to gather. The formats may be given by
  // position, as in odds(1.95, "decimal", "malay"). The keyword is from_format because from is a
  // reserved word in Python and could not be written as one.
  module.def("odds", &OddsOf, OddsDoc, "values"_a, "from_format"_a = "decimal", "to_format"_a = "decimal");
}
