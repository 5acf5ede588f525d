"""What the tests of the Python module share: the rara-cli built beside it,
run on the same inputs, and its batch output read back with the types
rara.convert_frame promises."""

import io
import json
import os
import subprocess

import numpy
import pandas
import pytest

RARA_CLI = os.environ.get("RARA_CLI", "build/bin/rara-cli")
MATCHES_CSV = os.environ.get("RARA_MATCHES_CSV", "../shared/data/matches.csv")
ODDS_COLUMNS = ("odds_home", "odds_draw", "odds_away")


def cli_json(arguments):
    """json.loads of what rara-cli --format json prints for these arguments."""
    done = subprocess.run([RARA_CLI, "--format", "json", *arguments], capture_output=True, check=False)
    assert done.returncode in (0, 1), done.stderr
    return json.loads(done.stdout)


def typed_results(frame, first_result):
    """The result columns of a batch read as text, from `first_result` on:
    numbers as floats (NaN when empty), line labels and error as text (None
    when empty)."""
    results = frame.iloc[:, first_result:].copy()
    for name in results.columns:
        cells = results[name]
        if name == "error" or name.endswith("_line"):
            results[name] = [cell if cell != "" else None for cell in cells]
        else:
            results[name] = numpy.array([float(cell) if cell != "" else numpy.nan for cell in cells])
    return results


def cli_batch(csv_path, arguments=()):
    """rara-cli --batch on a file: the whole output as text cells, and the
    typed result columns."""
    done = subprocess.run([RARA_CLI, "--batch", csv_path, *arguments], capture_output=True, check=False)
    assert done.returncode in (0, 1), done.stderr
    output = pandas.read_csv(io.BytesIO(done.stdout), dtype=str, keep_default_na=False)
    width = len(pandas.read_csv(csv_path, nrows=0).columns)
    return output, typed_results(output, width)


@pytest.fixture(scope="session")
def matches_csv():
    if not os.path.exists(MATCHES_CSV):
        pytest.skip(f"the data set {MATCHES_CSV} is not there")
    return MATCHES_CSV


@pytest.fixture(scope="session")
def matches_batch(matches_csv):
    """rara-cli's batch over the whole data set, run once for all tests."""
    return cli_batch(matches_csv, ["--columns", ",".join(ODDS_COLUMNS)])
