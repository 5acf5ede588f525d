"""rara.backtest against rara-cli backtest --format json."""

import json
import subprocess

import pandas
import pytest

import rara
from conftest import ODDS_COLUMNS, RARA_CLI

MARKETS = {"ah_columns": ("ah_line", "ah_home_price", "ah_away_price"),
           "ou_columns": ("over25_price", "under25_price")}
MARKET_ARGUMENTS = ["--ah-columns", "ah_line,ah_home_price,ah_away_price",
                    "--ou-columns", "over25_price,under25_price"]


def cli_backtest(path, arguments):
    done = subprocess.run([RARA_CLI, "backtest", str(path), "--format", "json", *arguments],
                          capture_output=True, check=False)
    # 1: some rows were skipped, which the figures count.
    assert done.returncode in (0, 1), done.stderr
    return json.loads(done.stdout)


# (options for rara.backtest, the same for rara-cli)
SAME_AS_CLI = [
    (MARKETS, MARKET_ARGUMENTS),
    ({**MARKETS, "by": ("league", "season"), "edge": 0.02},
     [*MARKET_ARGUMENTS, "--by", "league,season", "--edge", "0.02"]),
    ({**MARKETS, "model": "dixon-coles", "margin": "shin", "fit_with": ("ou",)},
     [*MARKET_ARGUMENTS, "--model", "dixon-coles", "--margin", "shin", "--fit-with", "ou"]),
    ({**MARKETS, "markets": "all"}, [*MARKET_ARGUMENTS, "--markets", "all"]),
    ({"markets": ("both_score", "totals"), "total_lines": (2.25, "2.5/3", 3), "by": ("season",),
      "model": "dixon-coles"},
     ["--markets", "both_score,totals", "--total-lines", "2.25,2.5/3,3", "--by", "season", "--model", "dixon-coles"]),
    ({"markets": ["draw_no_bet", "winning_margin", "handicaps", "team_totals"], "handicap_lines": ("-0.5/1", 0),
      "team_total_lines": [1.5], "by": ("season",)},
     ["--markets", "draw_no_bet,winning_margin,handicaps,team_totals", "--handicap-lines", "-0.5/1,0",
      "--team-total-lines", "1.5", "--by", "season"]),
    # The walk forward reads the date and team columns besides, and gives
    # the ratings', the market's and the newcomers' figures.
    ({**MARKETS, "model": "ratings", "xi": 0.003, "by": ("season",)},
     [*MARKET_ARGUMENTS, "--model", "ratings", "--xi", "0.003", "--by", "season"]),
    ({"model": "ratings", "margin": "shin", "markets": ("match", "both_score")},
     ["--model", "ratings", "--margin", "shin", "--markets", "match,both_score"]),
    # Kelly stakes walk a bankroll per group by the date column.
    ({**MARKETS, "stake": "kelly", "kelly_fraction": 0.25, "bankroll": 1000, "by": ("season",)},
     [*MARKET_ARGUMENTS, "--stake", "kelly", "--kelly-fraction", "0.25", "--bankroll", "1000", "--by", "season"]),
    ({**MARKETS, "stake": "kelly", "model": "ratings"}, [*MARKET_ARGUMENTS, "--stake", "kelly", "--model", "ratings"]),
]


@pytest.mark.parametrize("options, arguments", SAME_AS_CLI, ids=repr)
def test_backtest_equals_the_cli(matches_csv, tmp_path, options, arguments):
    frame = pandas.read_csv(matches_csv).iloc[:3000]
    path = tmp_path / "rows.csv"
    frame.to_csv(path, index=False)
    expected = cli_backtest(path, ["--columns", ",".join(ODDS_COLUMNS), *arguments])
    assert repr(rara.backtest(frame, ODDS_COLUMNS, jobs=2, **options)) == repr(expected)


def test_float_cells_are_read_as_their_shortest_text(tmp_path):
    # A missing result makes pandas hold the goals as floats (2.0); the rows
    # are read as "2", as the batch reads a float cell, so only the row
    # without a result is skipped.
    frame = pandas.DataFrame({"home": [2.1, 1.5, 3.0], "draw": [3.4, 4.0, 3.2], "away": [3.6, 6.5, 2.4],
                              "home_goals": [2.0, None, 1.0], "away_goals": [1.0, 0.0, 1.0],
                              "season": [2019.0, 2019.0, 2020.0]})
    path = tmp_path / "rows.csv"
    path.write_text("home,draw,away,home_goals,away_goals,season\n"
                    "2.1,3.4,3.6,2,1,2019\n1.5,4,6.5,,0,2019\n3,3.2,2.4,1,1,2020\n")
    expected = cli_backtest(path, ["--by", "season"])
    assert expected["all"]["skipped"] == 1
    assert repr(rara.backtest(frame, by=("season",))) == repr(expected)


FRAME = pandas.DataFrame({"home": [2.1], "draw": [3.4], "away": [3.6]})

FINISHED = FRAME.assign(home_goals=[1], away_goals=[0])

BAD_OPTIONS = [
    (lambda: rara.backtest(FRAME), ValueError, "the frame: no column 'home_goals' (the columns are: home, draw, away)"),
    (lambda: rara.backtest(FINISHED, by=("league",)), ValueError,
     "the frame: no column 'league' (the columns are: home, draw, away, home_goals, away_goals)"),
    (lambda: rara.backtest(FINISHED.assign(Draw=[3.3])), ValueError,
     "the frame: column 'draw' is named twice: fields 2 and 6"),
    (lambda: rara.backtest(FRAME, jobs=0), ValueError, "jobs must be a whole number from 1 to 256, not '0'"),
    (lambda: rara.backtest(FINISHED, total_lines=(2.5,)), ValueError, "total_lines needs markets"),
    (lambda: rara.backtest(FINISHED, markets="corners"), ValueError,
     "markets: 'corners' is not a market; the markets are all, match, double_chance, draw_no_bet, both_score, "
     "odd_even, correct_score, winning_margin, totals, handicaps, team_totals"),
    (lambda: rara.backtest(FRAME, detail=True), TypeError, "backtest() got an unexpected keyword argument 'detail'"),
    (lambda: rara.backtest("rows.csv"), TypeError, "backtest() takes a pandas DataFrame, not str"),
    (lambda: rara.backtest(FINISHED, xi=0.002), ValueError, "xi needs model ratings"),
    (lambda: rara.backtest(FINISHED, model="ratings", rho=-0.1), ValueError,
     "rho is for the market model; model ratings fits its own"),
    (lambda: rara.backtest(FINISHED, model="ratings"), ValueError,
     "the frame: no column 'date' (the columns are: home, draw, away, home_goals, away_goals)"),
    (lambda: rara.backtest(FINISHED, kelly_fraction=0.5), ValueError, "kelly_fraction needs stake kelly"),
    (lambda: rara.backtest(FINISHED, stake="kelly", bankroll=0), ValueError,
     "bankroll must be a number above 0, not '0'"),
    (lambda: rara.backtest(FINISHED, stake="all"), ValueError, "stake must be flat or kelly, not 'all'"),
    (lambda: rara.backtest(FINISHED, stake="kelly"), ValueError,
     "the frame: no column 'date', which Kelly stakes need: the bets of a date are staked from the bankroll before "
     "it (the columns are: home, draw, away, home_goals, away_goals)"),
]


def test_a_tuples_names_are_taken_as_given():
    # A frame's column may hold a comma in its name; a tuple names it whole.
    frame = pandas.concat([FINISHED, FINISHED.assign(home_goals=[0])]).assign(
        **{"league, region": ["A, north", "B"], "league": ["A", "B"]})
    figures = rara.backtest(frame, by=("league, region",))
    assert [group["key"] for group in figures["groups"]] == [{"league, region": "A, north"},
                                                             {"league, region": "B"}]
    by_league = rara.backtest(frame, by=["league"])
    assert [{**group, "key": None} for group in figures["groups"]] == \
        [{**group, "key": None} for group in by_league["groups"]]


@pytest.mark.parametrize("options", [{**MARKETS, "stake": "kelly", "kelly_fraction": 0.5},
                                     {"model": "ratings"}], ids=["kelly", "ratings"])
def test_a_datetime_date_column_is_taken_as_its_dates(matches_csv, options):
    frame = pandas.read_csv(matches_csv).iloc[:1000]
    as_text = rara.backtest(frame, ODDS_COLUMNS, **options)
    # The walk forward's figures stand under "ratings", beside the market's.
    assert as_text.get("ratings", as_text)["all"]["matches"] > 900
    assert rara.backtest(frame.assign(date=pandas.to_datetime(frame["date"])), ODDS_COLUMNS, **options) == as_text


@pytest.mark.parametrize("options, arguments", [({}, []), ({"stake": "kelly"}, ["--stake", "kelly"])],
                         ids=["flat", "kelly"])
def test_a_row_without_a_date_is_grouped_as_the_cli_groups_a_blank_date(tmp_path, options, arguments):
    # A datetime column (and an object column of Timestamps) holds NaT where
    # the file has a blank cell: grouped by date, it is the blank group with
    # either stake; Kelly stakes skip it and count it, as the file's row.
    frame = pandas.DataFrame({"home": [2.1, 1.5, 3.0, 2.5], "draw": [3.4, 4.0, 3.2, 3.3],
                              "away": [3.6, 6.5, 2.4, 2.9], "home_goals": [2, 1, 1, 0], "away_goals": [1, 0, 1, 2],
                              "date": pandas.to_datetime(["2023-01-01", "2023-01-01", None, "2023-01-02"])})
    path = tmp_path / "rows.csv"
    frame.to_csv(path, index=False)
    expected = cli_backtest(path, ["--by", "date", *arguments])
    assert [group["key"] for group in expected["groups"]] == [{"date": ""}, {"date": "2023-01-01"},
                                                              {"date": "2023-01-02"}]
    assert expected["groups"][0]["skipped"] == (1 if options else 0)
    assert repr(rara.backtest(frame, by=("date",), **options)) == repr(expected)
    stamps = pandas.Series(list(frame["date"]), dtype=object)
    assert repr(rara.backtest(frame.assign(date=stamps), by=("date",), **options)) == repr(expected)


@pytest.mark.parametrize("call, exception, message", BAD_OPTIONS)
def test_bad_backtests_raise_with_the_cli_wording(call, exception, message):
    with pytest.raises(exception) as raised:
        call()
    assert str(raised.value) == message
