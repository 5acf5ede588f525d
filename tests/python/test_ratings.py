"""rara.ratings and rara.price_fixtures give what rara-cli ratings prints
for the same results and options, and refuse what it refuses."""

import datetime
import io
import json
import subprocess

import numpy
import pandas
import pytest

import rara
from conftest import RARA_CLI

TEAMS = ["Ash", "Birch", "Cedar", "Elm", "Fir", "Oak"]


def results_frame():
    """A double round robin of six teams, a match a day from 2023-01-01."""
    rows = []
    day = pandas.Timestamp("2023-01-01")
    for round_ in range(2):
        for h, home in enumerate(TEAMS):
            for a, away in enumerate(TEAMS):
                if h == a:
                    continue
                rows.append({"league": "X1", "date": day.strftime("%Y-%m-%d"), "home_team": home, "away_team": away,
                             "home_goals": (h * 7 + a * 3 + round_ * 5) % 5 // (1 + h // 3),
                             "away_goals": (a * 5 + h + round_ * 3) % 4})
                day += pandas.Timedelta(days=1)
    return pandas.DataFrame(rows)


def cli(arguments):
    done = subprocess.run([RARA_CLI, "ratings", *arguments], capture_output=True, check=False)
    assert done.returncode in (0, 1), done.stderr
    return done.stdout


@pytest.mark.parametrize("options, arguments", [
    ({}, []),
    ({"xi": 0.01, "model": "poisson"}, ["--xi", "0.01", "--model", "poisson"]),
    ({"until": "2023-02-10", "by": "league"}, ["--until", "2023-02-10", "--by", "league"]),
])
def test_ratings_equal_the_cli(tmp_path, options, arguments):
    path = tmp_path / "results.csv"
    frame = results_frame()
    frame.to_csv(path, index=False)
    assert rara.ratings(frame, **options) == json.loads(cli([str(path), "--format", "json", *arguments]))


def test_a_datetime_column_reads_as_its_dates():
    frame = results_frame()
    dated = frame.assign(date=pandas.to_datetime(frame["date"]))
    assert rara.ratings(dated, xi=0.005) == rara.ratings(frame, xi=0.005)


def test_grouped_by_the_date_column_equals_the_cli(tmp_path):
    # The date column is read once, for the dates and for the groups.
    # Each round robin played on one day, so that each day is a group to fit.
    path = tmp_path / "results.csv"
    frame = results_frame()
    frame = frame.assign(date=["2023-01-01"] * 30 + ["2023-01-08"] * 30)
    frame.to_csv(path, index=False)
    fitted = rara.ratings(frame, by="date")
    assert [group["key"] for group in fitted["groups"]] == [{"date": "2023-01-01"}, {"date": "2023-01-08"}]
    assert fitted == json.loads(cli([str(path), "--format", "json", "--by", "date"]))


@pytest.mark.parametrize("until", [datetime.date(2023, 2, 10), datetime.datetime(2023, 2, 10),
                                   pandas.Timestamp("2023-02-10")], ids=["date", "datetime", "Timestamp"])
def test_until_takes_a_date_as_its_text(until):
    assert rara.ratings(results_frame(), until=until) == rara.ratings(results_frame(), until="2023-02-10")


def test_an_object_column_of_timestamps_reads_as_its_dates():
    frame = results_frame()
    stamps = pandas.Series(list(pandas.to_datetime(frame["date"])), dtype=object)
    assert stamps.dtype == object
    assert rara.ratings(frame.assign(date=stamps), xi=0.005) == rara.ratings(frame, xi=0.005)


def test_price_fixtures_equal_the_cli(tmp_path):
    results, fixtures = tmp_path / "results.csv", tmp_path / "fixtures.csv"
    frame = results_frame()
    frame.to_csv(results, index=False)
    fixture_frame = pandas.DataFrame({"home_team": ["Ash", "Newcomer", "Fir"], "away_team": ["Oak", "Elm", "Fir"]},
                                     index=[10, 20, 30])
    fixture_frame.to_csv(fixtures, index=False)
    priced = rara.price_fixtures(frame, fixture_frame, markets="match,totals", total_lines=(2.5,))
    output = pandas.read_csv(io.BytesIO(cli([str(results), "--fixtures", str(fixtures), "--markets", "match,totals",
                                             "--total-lines", "2.5"])), dtype=str, keep_default_na=False)
    assert list(priced.columns) == list(output.columns)
    assert list(priced.index) == [10, 20, 30]
    for name in output.columns[2:]:
        if name in ("prior", "prior_basis", "error"):
            assert priced[name].tolist() == [cell if cell != "" else None for cell in output[name]], name
        else:
            want = [float(cell) if cell != "" else numpy.nan for cell in output[name]]
            numpy.testing.assert_array_equal(priced[name].to_numpy(dtype=float), numpy.array(want), name)
    assert priced["prior"].tolist() == [None, "home", None]
    assert priced["error"].tolist() == [None, None, "'Fir' plays itself"]


@pytest.mark.parametrize("call, exception, message", [
    (lambda f: rara.ratings(f.assign(away_team=f["home_team"])), ValueError,
     "the results: row 1, column 'away_team': 'Ash' plays itself"),
    (lambda f: rara.ratings(f.assign(date="2019-02-30")), ValueError,
     "the results: row 1, column 'date': '2019-02-30' is not a date (YYYY-MM-DD)"),
    (lambda f: rara.ratings(f.assign(home_goals=-1)), ValueError,
     "the results: row 1, column 'home_goals': '-1' is not a number of goals"),
    (lambda f: rara.ratings(f.drop(columns="home_team")), ValueError, "the results: no column 'home_team'"),
    (lambda f: rara.ratings(f, until="2023-13-01"), ValueError, "until must be a date YYYY-MM-DD, not '2023-13-01'"),
    # A time of day or no date at all is no date to fit before.
    (lambda f: rara.ratings(f, until=pandas.Timestamp("2023-02-10 15:30")), ValueError,
     "until must be a date YYYY-MM-DD, not '2023-02-10 15:30:00'"),
    (lambda f: rara.ratings(f, until=pandas.NaT), ValueError, "until must be a date YYYY-MM-DD, not 'NaT'"),
    (lambda f: rara.ratings(f.assign(date=pandas.to_datetime(f["date"]).where(f.index != 2))), ValueError,
     "the results: row 3, column 'date': '' is not a date (YYYY-MM-DD)"),
    (lambda f: rara.ratings(f, markets="all"), TypeError, "ratings() got an unexpected keyword argument 'markets'"),
    (lambda f: rara.ratings(f, precision=4), TypeError, "ratings() got an unexpected keyword argument 'precision'"),
    (lambda f: rara.ratings(f.head(3)), ValueError, "the results: 3 matches cannot fit"),
    (lambda f: rara.price_fixtures(f, pandas.DataFrame({"home": ["Ash"]})), ValueError,
     "the fixtures: no column 'home_team'"),
    (lambda f: rara.price_fixtures(f, rara.price_fixtures(f, pandas.DataFrame({"home_team": ["Ash"],
                                                                              "away_team": ["Oak"]}))),
     ValueError, "the fixtures already have the columns exp_home, exp_away, prior, prior_basis, error;"),
])
def test_bad_input_raises_with_the_cli_wording(call, exception, message):
    with pytest.raises(exception) as raised:
        call(results_frame())
    assert str(raised.value).startswith(message)
