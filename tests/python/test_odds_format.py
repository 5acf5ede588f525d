"""Prices in a book's format: odds_format reads them as rara-cli's
--odds-format does, with one answer in every front end, and rara.odds
converts them."""

import io
import math

import pandas
import pytest

import rara
from test_one_answer import refusal_of_cli, refusal_of_python, run_cli, tail


# --- rara.odds ---------------------------------------------------------------

# (value, from, to, result), worked by hand from d - 1, -1/(d - 1),
# 100(d - 1) and -100/(d - 1); a terminating result is the float of its
# decimal text, so == is exact.
CONVERSIONS = [
    (0.95, "hongkong", "decimal", 1.95),
    (-0.5, "malay", "decimal", 3.0),
    ("0.8", "malay", "decimal", 1.8),
    (-1.25, "indonesian", "decimal", 1.8),
    (-125, "american", "decimal", 1.8),
    ("+150", "american", "decimal", 2.5),
    ("4/5", "fractional", "decimal", 1.8),
    ("evens", "fractional", "decimal", 2.0),
    (1.8, "decimal", "hongkong", 0.8),
    (3, "decimal", "malay", -0.5),
    (1.8, "decimal", "indonesian", -1.25),
    (2.5, "decimal", "american", 150.0),
    (1.8, "decimal", "american", -125.0),
    (1.8, "decimal", "fractional", "4/5"),
    (2, "decimal", "fractional", "1/1"),
    (-125, "american", "fractional", "4/5"),
    (-110, "american", "fractional", "10/11"),
    ("5/2", "fractional", "american", 250.0),
    (-0.4, "malay", "indonesian", 2.5),
    (0.5, "hongkong", "malay", 0.5),
    (1.95, "decimal", "decimal", 1.95),
]


@pytest.mark.parametrize("value,source,target,result", CONVERSIONS, ids=lambda value: str(value))
def test_odds_converts_between_every_format(value, source, target, result):
    assert rara.odds(value, source, target) == result


def test_a_result_that_does_not_terminate_is_the_nearest_double():
    # 21/11 and -100/19 are no binary fractions; the double nearest them is.
    assert rara.odds(-110, "american") == 21 / 11
    assert rara.odds(1.19, "decimal", "indonesian") == -100 / 19


def test_odds_keeps_the_shape_it_is_given():
    assert rara.odds([0.95, "0.8", None], "hongkong") == [1.95, 1.8, None]
    assert rara.odds((1.8, 3.5), "decimal", "fractional") == ["4/5", "5/2"]
    series = pandas.Series([-125, 250, math.nan], index=[7, 8, 9], name="home")
    converted = rara.odds(series, "american")
    assert converted.index.tolist() == [7, 8, 9]
    assert converted.name == "home"
    assert converted.dtype == "float64"
    assert converted.iloc[:2].tolist() == [1.8, 3.5]
    assert math.isnan(converted.iloc[2])
    fractions = rara.odds(pandas.Series([1.8, 3.5]), "decimal", "fractional")
    assert fractions.tolist() == ["4/5", "5/2"]


def test_a_missing_value_of_a_nullable_series_is_missing_as_nan_is():
    # An Int64 Series holds pandas.NA where a float Series holds NaN.
    whole = rara.odds(pandas.Series([-125, pandas.NA, 250], dtype="Int64"), "american")
    floats = rara.odds(pandas.Series([-125, math.nan, 250]), "american")
    assert whole.dtype == floats.dtype == "float64"
    assert whole.iloc[[0, 2]].tolist() == floats.iloc[[0, 2]].tolist() == [1.8, 3.5]
    assert math.isnan(whole.iloc[1]) and math.isnan(floats.iloc[1])
    assert rara.odds([pandas.NA, 0.95], "hongkong") == [None, 1.95]


@pytest.mark.parametrize("call,error,message", [
    (lambda: rara.odds(1.5, "malay"), ValueError, "'1.5' is not a Malay price from -1 to 1 (not 0)"),
    (lambda: rara.odds([200, 50], "american"), ValueError,
     "'50' is not an American price of -100 or less or 100 or more"),
    (lambda: rara.odds("5/0", "fractional"), ValueError, "'5/0' is not a fractional price: its denominator is 0"),
    (lambda: rara.odds(1, "decimal", "malay"), ValueError, "'1' is not a decimal price above 1"),
    (lambda: rara.odds(1.8, "euro"), ValueError,
     "from_format must be decimal, hongkong, malay, indonesian, american or fractional, not 'euro'"),
    (lambda: rara.odds(1.8, "decimal", "us"), ValueError,
     "to_format must be decimal, hongkong, malay, indonesian, american or fractional, not 'us'"),
    (lambda: rara.odds(True, "decimal"), TypeError, None),
    (lambda: rara.odds(1.8, 2), TypeError, "from_format must be a text, not int"),
])
def test_odds_refuses_what_is_no_price_of_the_format(call, error, message):
    with pytest.raises(error) as raised:
        call()
    if message is not None:
        assert str(raised.value) == message


# --- odds_format in convert, convert_frame and backtest -------------------------

def test_convert_in_a_format_is_the_run_of_its_decimal_prices():
    # -111.11... and -105.26... are 1.9 and 1.95 to twenty digits: read into
    # doubles, the quote's prices are those of the decimal run.
    written = rara.convert(-125, "+250", 300, odds_format="american", margin="shin",
                           ou=(2.5, "-111.11111111111111111", "-105.26315789473684211"))
    assert written == rara.convert("1.8", "3.5", "4", ou=(2.5, 1.9, 1.95), margin="shin")
    assert rara.convert(0.8, 2.5, 3, odds_format="hongkong") == rara.convert(1.8, 3.5, 4)


def test_convert_frame_reads_its_odds_columns_in_the_format():
    decimal = pandas.DataFrame({"home": ["1.22", "1.8"], "draw": ["5.35", "3.5"], "away": ["12.29", "4"]})
    malay = pandas.DataFrame({"home": [0.22, 0.8], "draw": [-1 / 4.35, -0.4], "away": ["-0.0885739592559787422",
                                                                                        "-1/3"]})
    fractional = pandas.DataFrame({"home": ["11/50", "4/5"], "draw": ["87/20", "5/2"], "away": ["1129/100", "3/1"]})
    expected = rara.convert_frame(decimal)
    converted = rara.convert_frame(fractional, odds_format="fractional")
    pandas.testing.assert_frame_equal(converted.iloc[:, 3:], expected.iloc[:, 3:])
    # A cell that is no Malay price fails its row alone, naming its column.
    failed = rara.convert_frame(malay, odds_format="malay")
    assert failed["error"].iloc[1] == "column 'away': '-1/3' is not a Malay price such as -0.8"


BACKTEST = "home,draw,away,home_goals,away_goals,over,under\n{},{},{},1,0,{},{}\n"


def test_backtest_reads_its_odds_and_markets_in_the_format():
    decimal = pandas.read_csv(io.StringIO(BACKTEST.format("2.1", "3.4", "3.6", "1.95", "1.87")), dtype=str)
    hongkong = pandas.read_csv(io.StringIO(BACKTEST.format("1.1", "2.4", "2.6", "0.95", "0.87")), dtype=str)
    columns = {"ou_columns": ("over", "under")}
    assert rara.backtest(hongkong, odds_format="hongkong", **columns) == rara.backtest(decimal, **columns)


# --- One text, one answer ------------------------------------------------------

PRICES = [
    # (format, text, the refusal's words after "NAME: ", or None for a price that is one)
    ("malay", "1.5", "'1.5' is not a Malay price from -1 to 1 (not 0)"),
    ("indonesian", "0.5", "'0.5' is not an Indonesian price of -1 or less or 1 or more"),
    ("american", "-99", "'-99' is not an American price of -100 or less or 100 or more"),
    ("fractional", "5/0", "'5/0' is not a fractional price: its denominator is 0"),
    ("hongkong", "x", "'x' is not a Hong Kong price such as 0.95"),
    ("hongkong", "0.95", None),
]


@pytest.mark.parametrize("source,text,refusal", PRICES)
def test_a_price_in_a_format_gets_one_answer(source, text, refusal):
    """The home odds and a quote's price, in each front end: the same words,
    after the name of where the text stood."""
    ok = {"hongkong": "1.4", "malay": "0.4", "indonesian": "1.4", "american": "140", "fractional": "7/5"}[source]
    batch = f"home,draw,away,over,under\n{text},{ok},{ok},,\n"
    quoted = f"home,draw,away,over,under\n{ok},{ok},{ok},{text},{ok}\n"
    backtest = f"home,draw,away,home_goals,away_goals\n{text},{ok},{ok},1,0\n"
    option = f"--odds-format={source}"

    def frame(text):
        return pandas.read_csv(io.StringIO(text), dtype=str)

    def cli_row_error(arguments, stdin):
        return run_cli([option, "--batch", "-", "--quiet", *arguments], stdin)[1].splitlines()[1].split(",")[-1] or None

    answers = {
        "one match": (refusal_of_cli([option, "--", text, ok, ok]), "the home odds: "),
        "--ou": (refusal_of_cli([option, "--ou", f"2.5:{text}:{ok}", "--", ok, ok, ok]), "--ou: "),
        "convert": (refusal_of_python(lambda: rara.convert(text, ok, ok, odds_format=source)), "the home odds: "),
        "convert ou": (refusal_of_python(lambda: rara.convert(ok, ok, ok, odds_format=source, ou=(2.5, text, ok))),
                       "ou: "),
        "batch": (cli_row_error([], batch), "column 'home': "),
        "batch ou": (cli_row_error(["--ou-columns", "over,under"], quoted), "column 'over': "),
        "convert_frame": (rara.convert_frame(frame(batch), odds_format=source)["error"].iloc[0], "column 'home': "),
        "convert_frame ou": (rara.convert_frame(frame(quoted), odds_format=source,
                                                ou_columns=("over", "under"))["error"].iloc[0], "column 'over': "),
    }
    for front_end, (answer, name) in answers.items():
        if refusal is None:
            assert answer is None, (front_end, answer)
        else:
            assert tail(answer, name) == refusal, front_end
    status, _, err = run_cli(["backtest", "-", option], backtest)
    figures = rara.backtest(frame(backtest), odds_format=source)
    if refusal is None:
        assert status == 0 and figures["all"]["skipped"] == 0, err
    else:
        assert status == 1 and f"column 'home': {refusal}" in err
        assert figures["all"]["skipped"] == 1
