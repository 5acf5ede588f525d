"""rara.convert_frame with markets= against rara-cli --batch --markets: the
same market columns under the same names, in the same order, with the same
prices to the bit; and nothing new without markets."""

import numpy
import pandas
import pandas.testing
import pytest

import rara
from conftest import ODDS_COLUMNS, cli_batch

# Real matches: without quotes, with a handicap quote, with both quotes.
REAL_ROWS = [0, 1, 9, 30000, 37000]

# (what the row stands for, its odds); each is a copy of the first real row
# with these odds.
HAND_ROWS = [
    ("bad odds", ("abc", "3.4", "3.6")),
    # no away goal in the grid: the away sides cannot win
    ("a side that cannot win", ("1.01", "1000", "1000000")),
]

QUOTES = {"ou_columns": ("over25_price", "under25_price"), "ah_columns": ("ah_line", "ah_home_price", "ah_away_price")}

# (convert_frame's keywords, the same options for rara-cli)
MARKET_OPTIONS = [
    ({"markets": "all"}, ["--markets", "all"]),
    ({"markets": ("match", "correct_score"), "correct_scores": 3, "jobs": 2},
     ["--markets", "match,correct_score", "--correct-scores", "3", "--jobs", "2"]),
    ({"markets": "totals,handicaps,team_totals", "total_lines": (2.25, "2.5/3", 0.5),
      "handicap_lines": "-0.5/1,0,-0.25", "team_total_lines": [1.5], "jobs": 1},
     ["--markets", "totals,handicaps,team_totals", "--total-lines", "2.25,2.5/3,0.5",
      "--handicap-lines=-0.5/1,0,-0.25", "--team-total-lines", "1.5", "--jobs", "1"]),
    ({"markets": "all", "model": "dixon-coles", "margin": "shin", "jobs": 3, **QUOTES},
     ["--markets", "all", "--model", "dixon-coles", "--margin", "shin", "--jobs", "3",
      "--ou-columns", "over25_price,under25_price", "--ah-columns", "ah_line,ah_home_price,ah_away_price"]),
]


@pytest.fixture(scope="module")
def rows_csv(matches_csv, tmp_path_factory):
    """The real rows and the hand-made ones, as a batch file."""
    frame = pandas.read_csv(matches_csv, dtype=str, keep_default_na=False).iloc[REAL_ROWS]
    for _, odds in HAND_ROWS:
        frame = pandas.concat([frame, frame.iloc[:1].assign(**dict(zip(ODDS_COLUMNS, odds)))])
    path = tmp_path_factory.mktemp("markets") / "rows.csv"
    frame.to_csv(path, index=False)
    return path


@pytest.mark.parametrize("keywords,arguments", MARKET_OPTIONS, ids=lambda value: str(value))
def test_the_market_columns_equal_the_cli_batch(rows_csv, keywords, arguments):
    output, results = cli_batch(str(rows_csv), ["--columns", ",".join(ODDS_COLUMNS), *arguments])
    frame = pandas.read_csv(rows_csv, dtype=str, keep_default_na=False)
    converted = rara.convert_frame(frame, ODDS_COLUMNS, **keywords)
    width = len(frame.columns)
    pandas.testing.assert_frame_equal(converted.iloc[:, width:], results, check_exact=True)
    # The markets come after error, each price a float64 column.
    markets = converted.iloc[:, list(converted.columns).index("error") + 1:]
    assert len(markets.columns) > 0
    prices = markets.loc[:, [name.endswith("_price") for name in markets.columns]]
    assert (prices.dtypes == numpy.float64).all()
    # A run that completed is priced, a failed one (the bad odds) is not.
    completed = converted["error"].isna()
    assert completed.iloc[:len(REAL_ROWS)].all() and not completed.iloc[len(REAL_ROWS)]
    assert prices[completed].notna().any(axis=1).all()
    assert prices[~completed].isna().all(axis=None)


def test_a_side_that_cannot_win_has_no_price(rows_csv):
    frame = pandas.read_csv(rows_csv, dtype=str, keep_default_na=False)
    converted = rara.convert_frame(frame, ODDS_COLUMNS, markets="match,both_score,correct_score", correct_scores=2)
    row = converted.iloc[len(REAL_ROWS) + 1]
    assert row["error"] is None
    assert numpy.isnan(row["match_away_price"]) and numpy.isnan(row["both_score_yes_price"])
    assert row["match_home_price"] > 1
    assert row["correct_score_1"].endswith("-0")


def test_without_markets_the_columns_are_unchanged(rows_csv):
    frame = pandas.read_csv(rows_csv, dtype=str, keep_default_na=False)
    plain = rara.convert_frame(frame, ODDS_COLUMNS)
    output, _ = cli_batch(str(rows_csv), ["--columns", ",".join(ODDS_COLUMNS)])
    assert list(plain.columns) == list(output.columns)
    assert plain.columns[-1] == "error"
    # Asking for markets adds columns and changes none of the others.
    with_markets = rara.convert_frame(frame, ODDS_COLUMNS, markets="all")
    pandas.testing.assert_frame_equal(with_markets.iloc[:, :len(plain.columns)], plain, check_exact=True)


def test_scores_are_text_and_empty_cells_none():
    frame = pandas.DataFrame({"home": ["2.9", "abc"], "draw": ["3.4", "3"], "away": ["2.38", "3"]})
    converted = rara.convert_frame(frame, markets="correct_score", correct_scores=1)
    assert list(converted.columns[-2:]) == ["correct_score_1", "correct_score_1_price"]
    assert converted["correct_score_1"].dtype == object
    assert converted["correct_score_1"].tolist() == ["1-1", None]


def test_an_empty_frame_gets_the_market_columns():
    converted = rara.convert_frame(pandas.DataFrame({"home": [], "draw": [], "away": []}), markets="odd_even")
    assert len(converted) == 0
    assert list(converted.columns[-2:]) == ["odd_even_odd_price", "odd_even_even_price"]
