"""rara.convert against rara-cli --format json, and the numbers it is given."""

import decimal
import fractions

import numpy
import pytest

import rara
from conftest import cli_json

# (odds and options for rara.convert, the same for rara-cli)
SAME_AS_CLI = [
    (("1.22", "5.35", "12.29"), {}, ["1.22", "5.35", "12.29"]),
    ((1.22, 5.35, 12.29), {}, ["1.22", "5.35", "12.29"]),
    ((2, 3, 4), {}, ["2", "3", "4"]),
    (("2.1", "3.4", "3.6"), {"precision": 6, "water": "4"}, ["-p", "6", "-w", "4", "2.1", "3.4", "3.6"]),
    (("2.1", "3.4", "3.6"), {"water": 3.85}, ["-w", "3.85", "2.1", "3.4", "3.6"]),
    (("2.1", "3.4", "3.6"), {"detail": True}, ["--detail", "2.1", "3.4", "3.6"]),
    ((" 1.5 ", "4", "6"), {}, ["--", " 1.5 ", "4", "6"]),
    # failures keep what the run made before them
    (("abc", "3", "3"), {}, ["abc", "3", "3"]),
    (("1.22", 0, "12.29"), {}, ["1.22", "0", "12.29"]),
    (("3.1", "1.66", "5"), {}, ["3.1", "1.66", "5"]),
    (("2.1", "3.4", "3.6"), {"water": "abc"}, ["-w", "abc", "2.1", "3.4", "3.6"]),
    (("2.1", "3.4", "3.6"), {"water": "-3.9"}, ["--water=-3.9", "2.1", "3.4", "3.6"]),
    (("-.5", "2", "3"), {}, ["--", "-.5", "2", "3"]),
    (("", "2", "3"), {}, ["--", "", "2", "3"]),
    ((1e20, 2, 3), {}, ["1e+20", "2", "3"]),
    # numpy's scalars are numbers like Python's
    ((numpy.float64(1.22), numpy.int64(5), numpy.int32(12)), {}, ["1.22", "5", "12"]),
    ((numpy.float32(2.1), numpy.float32(3.5), 4), {}, ["2.0999999046325684", "3.5", "4"]),
    # a Decimal is its own text, every digit kept; a Fraction is a real number
    ((decimal.Decimal("2.20"), decimal.Decimal("3.4"), decimal.Decimal("1E+1")), {"water": decimal.Decimal("3.85")},
     ["-w", "3.85", "2.20", "3.4", "1E+1"]),
    ((fractions.Fraction(9, 4), 3, 4), {}, ["2.25", "3", "4"]),
    # prices near the top of the double range stay exact
    (("2.1", "3.4", "3.6"), {"water": "1e308"}, ["-w", "1e308", "2.1", "3.4", "3.6"]),
    # the market model, with the options under their Python names
    (("2.1", "3.4", "3.6"), {"margin": "shin"}, ["--margin", "shin", "2.1", "3.4", "3.6"]),
    (("2.1", "3.4", "3.6"), {"model": "dixon-coles", "ou": (2.5, 1.95, 1.87)},
     ["--model", "dixon-coles", "--ou", "2.5:1.95:1.87", "2.1", "3.4", "3.6"]),
    (("2.1", "3.4", "3.6"), {"model": "dixon-coles", "rho": -0.05, "ah": ("-0.5/1", "2.02", "1.84")},
     ["--model", "dixon-coles", "--rho=-0.05", "--ah=-0.5/1:2.02:1.84", "2.1", "3.4", "3.6"]),
    (("3.1", "1.66", "5"), {"model": "poisson", "margin": "power"},
     ["--model", "poisson", "--margin", "power", "3.1", "1.66", "5"]),
    # markets from the run's grid, a list keyword as a tuple, a list or a text
    (("2.1", "3.4", "3.6"), {"markets": "all"}, ["--markets", "all", "2.1", "3.4", "3.6"]),
    (("2.1", "3.4", "3.6"), {"markets": ("match", "totals"), "total_lines": (2.25, "2.5/3", 3)},
     ["--markets", "match,totals", "--total-lines", "2.25,2.5/3,3", "2.1", "3.4", "3.6"]),
    (("2.1", "3.4", "3.6"), {"markets": ["handicaps", "team_totals"], "handicap_lines": "-0.5/1,0",
                             "team_total_lines": [1.5], "model": "dixon-coles"},
     ["--markets", "handicaps,team_totals", "--handicap-lines", "-0.5/1,0", "--team-total-lines", "1.5",
      "--model", "dixon-coles", "2.1", "3.4", "3.6"]),
    (("3.1", "1.66", "5"), {"markets": "match"}, ["--markets", "match", "3.1", "1.66", "5"]),
    # every kind of value at once, and a failed run's markets (null)
    (("2.1", "3.4", "3.6"), {"markets": "all", "detail": True, "model": "dixon-coles", "ou": (2.5, 1.95, 1.87)},
     ["--markets", "all", "--detail", "--model", "dixon-coles", "--ou", "2.5:1.95:1.87", "2.1", "3.4", "3.6"]),
    (("abc", "3", "3"), {"markets": "all"}, ["--markets", "all", "abc", "3", "3"]),
    # offers: one text or a list of them, staked as rara-cli stakes them
    (("2.1", "3.4", "3.6"), {"offer": "match:home:2.5"}, ["--offer", "match:home:2.5", "2.1", "3.4", "3.6"]),
    (("2.1", "3.4", "3.6"), {"offer": ["totals:under:2/2.5:2", "team_totals:away:over:0.5:1.5"],
                             "kelly_fraction": 0.5, "bankroll": 1000, "markets": "totals"},
     ["--offer", "totals:under:2/2.5:2", "--offer", "team_totals:away:over:0.5:1.5", "--kelly-fraction", "0.5",
      "--bankroll", "1000", "--markets", "totals", "2.1", "3.4", "3.6"]),
    (("1.1", "2.4", "2.6"), {"odds_format": "hongkong", "offer": ("handicaps:home:-0.75:0.93",), "model": "dixon-coles"},
     ["--odds-format", "hongkong", "--offer", "handicaps:home:-0.75:0.93", "--model", "dixon-coles",
      "1.1", "2.4", "2.6"]),
    (("3.1", "1.66", "5"), {"offer": "match:draw:2"}, ["--offer", "match:draw:2", "3.1", "1.66", "5"]),
]


# The refusals of the offers are rara-cli's, naming the keywords.
@pytest.mark.parametrize("options, error, message", [
    ({"offer": "match:over:2"}, ValueError, "offer: 'over' is not a side of match; its sides are home, draw, away"),
    ({"offer": ["match:home:2", "totals:over:1.9"]}, ValueError,
     "offer: totals needs totals:SIDE:LINE:PRICE, not 'totals:over:1.9'"),
    ({"kelly_fraction": 0.5}, ValueError, "kelly_fraction needs offer"),
    ({"offer": "match:home:2", "bankroll": 0}, ValueError, "bankroll must be a number above 0, not '0'"),
    ({"offer": 2.5}, TypeError, "offer must be a text or a list of texts, not float"),
    ({"offer": ["match:home:2", 2]}, TypeError, "offer must be a text or a list of texts, not a list holding int"),
], ids=repr)
def test_offers_are_refused_by_keyword(options, error, message):
    with pytest.raises(error) as raised:
        rara.convert("2.1", "3.4", "3.6", **options)
    assert str(raised.value) == message


@pytest.mark.parametrize("odds, options, cli_arguments", SAME_AS_CLI, ids=repr)
def test_convert_equals_the_cli_json(odds, options, cli_arguments):
    # repr, not ==: the keys in the same order, ints as ints, every float to
    # its last bit.
    assert repr(rara.convert(*odds, **options)) == repr(cli_json(cli_arguments))


# numpy's scalars as option values, and the same options for rara-cli.
NUMPY_OPTIONS = [
    ({"water": numpy.float64(3.85)}, ["-w", "3.85"]),
    ({"model": "dixon-coles", "rho": numpy.float64(-0.05)}, ["--model", "dixon-coles", "--rho=-0.05"]),
]
# The same for the scalars that are no Python float.
NUMPY_OPTIONS_OTHER = [
    ({"water": numpy.float32(4.5)}, ["-w", "4.5"]),
    ({"precision": numpy.int64(5)}, ["-p", "5"]),
    ({"model": "dixon-coles", "ou": (numpy.float32(2.5), numpy.int32(2), numpy.float64(1.85))},
     ["--model", "dixon-coles", "--ou", "2.5:2:1.85"]),
]


@pytest.mark.parametrize("options, cli_arguments", [
    *NUMPY_OPTIONS,
    *NUMPY_OPTIONS_OTHER,
], ids=repr)
def test_numpy_scalars_are_options_like_numbers(options, cli_arguments):
    assert repr(rara.convert("2.1", "3.4", "3.6", **options)) == repr(cli_json([*cli_arguments, "2.1", "3.4", "3.6"]))


def test_a_failed_run_keeps_its_partial_fields():
    result = rara.convert("3.1", "1.66", "5")
    assert result["error"] == "Floating point division by zero."
    assert result["expectations"] == {"home": 0.45, "away": 0.3}
    assert result["report"] == []


# (a number as given, the odds text rara reads for it)
NUMBER_TEXTS = [
    (1.22, "1.22"),
    (0.1 + 0.2, "0.30000000000000004"),
    (2.0, "2"),
    (1e20, "1e+20"),
    (5e-324, "5e-324"),
    (3, "3"),
    (10**30, "1000000000000000000000000000000"),
    ("1.220", "1.220"),
    (numpy.float64(0.1), "0.1"),
    # a float32 is read as its exact double, not as float32's shortest text
    (numpy.float32(1.22), "1.2200000286102295"),
    (numpy.float32(0.5), "0.5"),
    (numpy.float16(1.1), "1.099609375"),
    (numpy.int64(7), "7"),
    (numpy.uint8(200), "200"),
]


@pytest.mark.parametrize("number, text", NUMBER_TEXTS, ids=repr)
def test_numbers_become_their_shortest_text(number, text):
    assert rara.convert(number, "3", "3")["input"]["home"] == text
    assert float(text) == float(number)


def test_the_defaults_are_the_windows():
    result = rara.convert("1.22", "5.35", "12.29")
    assert result["input"]["precision"] == 3
    assert result["input"]["water"] == "3.9"
