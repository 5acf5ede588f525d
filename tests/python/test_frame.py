"""rara.convert_frame against rara-cli --batch: the whole data set, small
frames with awkward cells, the order of rows and the threads."""

import decimal

import numpy
import pandas
import pandas.testing
import pytest

import rara
from conftest import ODDS_COLUMNS, cli_batch, typed_results


def test_the_whole_data_set_equals_the_cli_batch(matches_csv, matches_batch):
    output, results = matches_batch
    frame = pandas.read_csv(matches_csv, dtype=str, keep_default_na=False)
    converted = rara.convert_frame(frame, ODDS_COLUMNS)
    width = len(frame.columns)
    pandas.testing.assert_frame_equal(converted.iloc[:, :width], output.iloc[:, :width])
    pandas.testing.assert_frame_equal(converted.iloc[:, width:], results, check_exact=True)


def test_odds_read_as_floats_give_the_same_results(matches_csv, matches_batch):
    # pandas' own reading: odds as float64, and NaN where a cell is empty.
    frame = pandas.read_csv(matches_csv)
    converted = rara.convert_frame(frame, ODDS_COLUMNS, jobs=2)
    pandas.testing.assert_frame_equal(converted.iloc[:, len(frame.columns):], matches_batch[1], check_exact=True)


def test_the_thread_count_does_not_change_the_results(matches_csv):
    frame = pandas.read_csv(matches_csv, dtype=str, keep_default_na=False).iloc[:3000]
    one = rara.convert_frame(frame, ODDS_COLUMNS, jobs=1)
    for jobs in (2, 7, 256):
        pandas.testing.assert_frame_equal(rara.convert_frame(frame, ODDS_COLUMNS, jobs=jobs), one, check_exact=True)


def test_the_market_model_equals_the_cli_batch(matches_csv, tmp_path):
    frame = pandas.read_csv(matches_csv, dtype=str, keep_default_na=False).iloc[:2000]
    path = tmp_path / "rows.csv"
    frame.to_csv(path, index=False)
    _, results = cli_batch(str(path), ["--columns", ",".join(ODDS_COLUMNS), "--model", "dixon-coles",
                                       "--margin", "shin", "--ou-columns", "over25_price,under25_price",
                                       "--ah-columns", "ah_line,ah_home_price,ah_away_price"])
    converted = rara.convert_frame(frame, ODDS_COLUMNS, model="dixon-coles", margin="shin",
                                   ou_columns=("over25_price", "under25_price"),
                                   ah_columns=["ah_line", "ah_home_price", "ah_away_price"])
    pandas.testing.assert_frame_equal(converted.iloc[:, len(frame.columns):], results, check_exact=True)


# Cells of every kind a frame may hold, and the CSV text rara-cli reads for each.
AWKWARD_CELLS = [
    (1.22, "1.22"),
    (2, "2"),
    ("2.10", "2.10"),
    (" 3 ", " 3 "),
    ("abc", "abc"),
    (numpy.nan, ""),
    (None, ""),
    (pandas.NA, ""),
    (0, "0"),
    (0.1 + 0.2, "0.30000000000000004"),
    (numpy.int64(4), "4"),
    (True, "True"),
    ("-1", "-1"),
    # a float32 is its exact double, in the shortest text of that double
    (numpy.float32(2.1), "2.0999999046325684"),
    (numpy.float32(2.5), "2.5"),
    (numpy.float32("nan"), ""),
    (numpy.uint8(3), "3"),
    (numpy.bool_(False), "False"),
    # a Decimal is its own text, as convert() reads it
    (decimal.Decimal("2.20"), "2.20"),
]


def test_awkward_cells_convert_as_the_cli_reads_them(tmp_path):
    cells = [cell for cell, _ in AWKWARD_CELLS]
    texts = [text for _, text in AWKWARD_CELLS]
    frame = pandas.DataFrame({"home": cells, "draw": [3.4] * len(cells), "away": list(reversed(cells))},
                             dtype=object)
    path = tmp_path / "awkward.csv"
    pandas.DataFrame({"home": texts, "draw": ["3.4"] * len(texts), "away": list(reversed(texts))}).to_csv(
        path, index=False)
    _, results = cli_batch(str(path))
    converted = rara.convert_frame(frame)
    pandas.testing.assert_frame_equal(converted.iloc[:, 3:], results, check_exact=True)


# Columns of numpy's and pandas' types, and the CSV text rara-cli reads for
# their cells.
TYPED_COLUMNS = [
    (numpy.array([1.22, numpy.nan, 2.0]), ["1.22", "", "2"]),
    (numpy.array([1.22, 2.1, 0.5], dtype=numpy.float32), ["1.2200000286102295", "2.0999999046325684", "0.5"]),
    (numpy.array([2, 3, 40], dtype=numpy.int32), ["2", "3", "40"]),
    (numpy.array([2, 3, 250], dtype=numpy.uint8), ["2", "3", "250"]),
    (pandas.array([2, None, 4], dtype="Int64"), ["2", "", "4"]),
    (pandas.array([1.5, None, 4.25], dtype="Float64"), ["1.5", "", "4.25"]),
    (pandas.array(["2.1", None, "3"], dtype="string"), ["2.1", "", "3"]),
    (pandas.Categorical(["2.1", "3", "2.1"]), ["2.1", "3", "2.1"]),
    (numpy.array([True, False, True]), ["True", "False", "True"]),
]


@pytest.mark.parametrize("column, texts", TYPED_COLUMNS, ids=lambda value: str(getattr(value, "dtype", "")))
def test_typed_columns_convert_as_the_cli_reads_their_text(tmp_path, column, texts):
    frame = pandas.DataFrame({"home": column, "draw": 3.4, "away": column})
    path = tmp_path / "typed.csv"
    pandas.DataFrame({"home": texts, "draw": "3.4", "away": texts}).to_csv(path, index=False)
    _, results = cli_batch(str(path))
    converted = rara.convert_frame(frame)
    pandas.testing.assert_frame_equal(converted.iloc[:, 3:], results, check_exact=True)
    pandas.testing.assert_frame_equal(converted.iloc[:, :3], frame)


def test_the_result_is_no_view_of_the_input():
    frame = pandas.DataFrame({"home": [2.1, 1.22], "draw": [3.4, 5.35], "away": [3.6, 12.29]})
    converted = rara.convert_frame(frame)
    converted.loc[0, "home"] = 9.0
    assert frame.loc[0, "home"] == 2.1


def test_precision_and_water_columns_override_per_row(tmp_path):
    path = tmp_path / "rows.csv"
    path.write_text("Home,draw,away,precision,water\n2.1,3.4,3.6,5,\n2.1,3.4,3.6,,4.1\n2.1,3.4,3.6,9,\n")
    _, results = cli_batch(str(path), ["-w", "3.8"])
    frame = pandas.read_csv(path, dtype=str, keep_default_na=False)
    converted = rara.convert_frame(frame, water="3.8")
    pandas.testing.assert_frame_equal(converted.iloc[:, 5:], results, check_exact=True)
    assert converted["error"].iloc[2] == "precision '9' is not a whole number from 3 to 7"


def test_a_water_cell_the_run_cannot_read_names_its_column(tmp_path):
    path = tmp_path / "rows.csv"
    path.write_text("home,draw,away, Water\n2.1,3.4,3.6,nan\n2.1,3.4,3.6,x\n1.22,0,12.29,x\nabc,3,3,x\n2.1,3.4,3.6,4\n")
    output, results = cli_batch(str(path))
    frame = pandas.read_csv(path, dtype=str, keep_default_na=False)
    converted = rara.convert_frame(frame)
    pandas.testing.assert_frame_equal(converted.iloc[:, 4:], results, check_exact=True)
    # The water is read once the prices are made: a row that fails before
    # that fails for its own reason, and keeps what it made.
    assert converted["error"].tolist() == [
        "column ' Water': 'nan' is not a valid floating point value.",
        "column ' Water': 'x' is not a valid floating point value.",
        "Floating point division by zero.",
        "'abc' is not a valid floating point value.",
        None,
    ]
    assert not numpy.isnan(converted["p_home"].iloc[0])


def test_index_columns_and_order_stay():
    frame = pandas.DataFrame({"note": ["a", "b", "c", "d"], "home": ["1.22", "2.1", "abc", "3.1"],
                              "draw": ["5.35", "3.4", "3", "1.66"], "away": ["12.29", "3.6", "3", "5"]},
                             index=["x", "x", "y", "z"])
    converted = rara.convert_frame(frame, jobs=3)
    assert list(converted.index) == ["x", "x", "y", "z"]
    assert list(converted.columns[:4]) == ["note", "home", "draw", "away"]
    assert list(converted.columns[4:7]) == ["return_rate", "p_home", "p_draw"]
    assert converted.columns[-1] == "error"
    assert converted["ah1_line"].tolist() == ["-1.5", "-0/0.5", None, None]
    assert converted["error"].tolist() == [None, None, "'abc' is not a valid floating point value.",
                                           "Floating point division by zero."]
    assert converted["exp_home"].iloc[3] == 0.45
    assert numpy.isnan(converted["ah1_home"].iloc[3])
    assert converted["ou1_over"].dtype == numpy.float64
    pandas.testing.assert_frame_equal(frame, converted.iloc[:, :4])


def test_an_empty_frame_gets_the_result_columns():
    converted = rara.convert_frame(pandas.DataFrame({"home": [], "draw": [], "away": []}))
    assert len(converted) == 0
    assert list(converted.columns[3:5]) == ["return_rate", "p_home"]
