"""What the tests of the Python module share: the rara-cli built beside it,
run on the same inputs, and its batch output read back with the types
rara.convert_frame promises."""

import csv
import io
import json
import os
import re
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
    numbers and market prices as floats (NaN when empty), line labels, error
    and the correct scores ("1-0") as text (None when empty). Taken by
    position, as a line asked for twice names two columns alike."""
    results = frame.iloc[:, first_result:]
    typed = {}
    for position, name in enumerate(results.columns):
        cells = results.iloc[:, position]
        if name == "error" or name.endswith("_line") or re.fullmatch(r"correct_score_\d+", name):
            typed[position] = [cell if cell != "" else None for cell in cells]
        else:
            typed[position] = numpy.array([float(cell) if cell != "" else numpy.nan for cell in cells])
    typed = pandas.DataFrame(typed, index=results.index)
    typed.columns = results.columns
    return typed


def cli_batch(csv_path, arguments=()):
    """rara-cli --batch on a file: the whole output as text cells, and the
    typed result columns. The columns keep the names of the batch's header
    line, also where two are alike (pandas would rename the second)."""
    done = subprocess.run([RARA_CLI, "--batch", csv_path, *arguments], capture_output=True, check=False)
    assert done.returncode in (0, 1), done.stderr
    output = pandas.read_csv(io.BytesIO(done.stdout), dtype=str, keep_default_na=False)
    output.columns = next(csv.reader(io.StringIO(done.stdout.decode().partition("\n")[0])))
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
