"""One text, one answer: an option's or a cell's text gets the same value or
the same refusal from one match, the batch and the backtest of rara-cli and
from the Python functions."""

import io
import json
import math
import subprocess

import pandas
import pytest

import rara
from conftest import RARA_CLI

ODDS = ("2.1", "3.4", "3.6")


def run_cli(arguments, stdin=""):
    done = subprocess.run([RARA_CLI, *arguments], input=stdin.encode(), capture_output=True, check=False)
    return done.returncode, done.stdout.decode(), done.stderr.decode()


def refusal_of_cli(arguments, stdin=""):
    """The message rara-cli refuses the options with, or None when it runs."""
    status, _, err = run_cli(arguments, stdin)
    if status != 2:
        return None
    first = err.splitlines()[0]
    assert first.startswith("rara-cli: error: "), err
    return first[len("rara-cli: error: "):]


def refusal_of_python(call):
    try:
        call()
    except ValueError as error:
        return str(error)
    return None


def tail(message, name):
    """A refusal without the name of the place it stood: the option's flag,
    its keyword, or a column."""
    assert message is not None and message.startswith(name), (message, name)
    return message[len(name):]


# --- An over/under line, as an option and as a quote's line -----------------

LINES = [
    # (text, the refusal's words after "NAME: ", or None for a line that is one)
    ("2.3", "'2.3' is not a whole, half or quarter line such as 2.5, -0.75 or -0.5/1"),
    ("99", "'99' is not a goal line above 0 and below 30"),
    ("-1", "'-1' is not a goal line above 0 and below 30"),
    ("nan", "'nan' is not a whole, half or quarter line such as 2.5, -0.75 or -0.5/1"),
    ("16", "'16' is above 15, the highest goal line the model fits a quote to"),
    ("29.75", "'29.75' is above 15, the highest goal line the model fits a quote to"),
    ("15", None),
    ("2.25", None),
    ("2/2.5", None),
]

BATCH = "home,draw,away,over,under\n2.1,3.4,3.6,1.95,1.87\n"
BACKTEST = "home,draw,away,home_goals,away_goals,over,under\n2.1,3.4,3.6,1,1,1.95,1.87\n"


@pytest.mark.parametrize("text,refusal", LINES)
def test_an_over_under_line_gets_one_answer(text, refusal):
    frame = pandas.read_csv(io.StringIO(BACKTEST), dtype=str)
    expected = None if refusal is None else ": " + refusal
    answers = {
        "one match": refusal_of_cli(["--ou", f"{text}:1.95:1.87", *ODDS]),
        "batch": refusal_of_cli(["--batch", "-", "--ou-columns", "over,under", f"--ou-line={text}"], BATCH),
        "backtest": refusal_of_cli(["backtest", "-", "--ou-columns", "over,under", f"--ou-line={text}"], BACKTEST),
        "convert": refusal_of_python(lambda: rara.convert(*ODDS, ou=(text, 1.95, 1.87))),
        "convert_frame": refusal_of_python(
            lambda: rara.convert_frame(frame, ou_columns=("over", "under"), ou_line=text)),
        "backtest()": refusal_of_python(lambda: rara.backtest(frame, ou_columns=("over", "under"), ou_line=text)),
    }
    names = {"one match": "--ou", "batch": "--ou-line", "backtest": "--ou-line", "convert": "ou",
             "convert_frame": "ou_line", "backtest()": "ou_line"}
    for front_end, answer in answers.items():
        if expected is None:
            assert answer is None, (front_end, answer)
        else:
            assert tail(answer, names[front_end]) == expected, front_end


@pytest.mark.parametrize("text,refusal", LINES)
def test_a_line_cell_gets_the_answer_of_the_option(text, refusal):
    batch = f'home,draw,away,line,over,under\n2.1,3.4,3.6,"{text}",1.95,1.87\n'
    status, out, _ = run_cli(["--batch", "-", "--ou-columns", "line,over,under", "--format", "jsonl"], batch)
    row = json.loads(out)
    frame = pandas.read_csv(io.StringIO(batch), dtype=str, keep_default_na=False)
    converted = rara.convert_frame(frame, ou_columns=("line", "over", "under"))
    if refusal is None:
        assert status == 0 and row["error"] is None
        assert converted["error"].isna().all()
    else:
        assert status == 1
        assert row["error"] == "column 'line': " + refusal
        assert converted["error"].tolist() == ["column 'line': " + refusal]


# --- An empty value --------------------------------------------------------

def test_an_empty_rho_is_refused_everywhere():
    frame = pandas.read_csv(io.StringIO(BACKTEST), dtype=str)
    model = ["--model", "dixon-coles", "--rho="]
    answers = [
        tail(refusal_of_cli([*model, *ODDS]), "--rho"),
        tail(refusal_of_cli(["--batch", "-", *model], BATCH), "--rho"),
        tail(refusal_of_cli(["backtest", "-", *model], BACKTEST), "--rho"),
        tail(refusal_of_python(lambda: rara.convert(*ODDS, model="dixon-coles", rho="")), "rho"),
        tail(refusal_of_python(lambda: rara.convert_frame(frame, model="dixon-coles", rho="")), "rho"),
        tail(refusal_of_python(lambda: rara.backtest(frame, model="dixon-coles", rho="")), "rho"),
    ]
    assert answers == [" must be a number, not ''"] * len(answers)


@pytest.mark.parametrize("rho,shown", [(2, "2"), ("-1.5", "-1.5"), (1.01, "1.01")])
def test_a_rho_beyond_its_range_is_refused_everywhere(rho, shown):
    frame = pandas.read_csv(io.StringIO(BACKTEST), dtype=str)
    model = ["--model", "dixon-coles", f"--rho={rho}"]
    answers = [
        tail(refusal_of_cli([*model, *ODDS]), "--rho"),
        tail(refusal_of_cli(["--batch", "-", *model], BATCH), "--rho"),
        tail(refusal_of_cli(["backtest", "-", *model], BACKTEST), "--rho"),
        tail(refusal_of_python(lambda: rara.convert(*ODDS, model="dixon-coles", rho=rho)), "rho"),
        tail(refusal_of_python(lambda: rara.convert_frame(frame, model="dixon-coles", rho=rho)), "rho"),
        tail(refusal_of_python(lambda: rara.backtest(frame, model="dixon-coles", rho=rho)), "rho"),
    ]
    assert answers == [f" must be a number from -1 to 1, not '{shown}'"] * len(answers)


# --- Price cells -----------------------------------------------------------

PRICES = [
    # (the over price's text, the number it is, or the refusal after "column 'over': ")
    (" +1.95", 1.95),
    ("1.95 ", 1.95),
    ("1.95", 1.95),
    ("1,95", "'1,95' is not a valid floating point value"),
    ("1", "'1' is not a price above 1"),
]


def fitted_total_residual(over):
    """The over/under residual rara-cli's one match fits for this over price."""
    status, out, _ = run_cli(["--format", "json", "--ou", f"2.5:{over}:1.87", *ODDS])
    assert status == 0
    return json.loads(out)["model"]["residuals"]["total"]


@pytest.mark.parametrize("text,answer", PRICES)
def test_a_price_cell_gets_one_answer(text, answer):
    batch = f'home,draw,away,over,under\n2.1,3.4,3.6,"{text}",1.87\n'
    _, out, _ = run_cli(["--batch", "-", "--ou-columns", "over,under", "--format", "jsonl"], batch)
    row = json.loads(out)
    frame = pandas.read_csv(io.StringIO(batch), dtype=str, keep_default_na=False)
    converted = rara.convert_frame(frame, ou_columns=("over", "under"))
    backtest = f'home,draw,away,home_goals,away_goals,over,under\n2.1,3.4,3.6,1,1,"{text}",1.87\n'
    status, out, err = run_cli(["backtest", "-", "--ou-columns", "over,under", "--format", "json"], backtest)
    figures = json.loads(out)["all"]
    if isinstance(answer, float):
        assert row["error"] is None
        assert row["model"]["residuals"]["total"] == fitted_total_residual(answer)
        assert converted["error"].isna().all()
        assert figures["ou"]["matches"] == 1
    else:
        assert row["error"] == "column 'over': " + answer
        assert converted["error"].tolist() == ["column 'over': " + answer]
        assert figures["skipped"] == 1
        assert "column 'over': " + answer in err


# --- Goals cells -----------------------------------------------------------

GOALS = [
    # (the home goals cell, as the frame holds it and as CSV text; the goals, or None when skipped)
    (1.0, "1.0", 1),
    (" 1", " 1", 1),
    (math.nan, "", None),
    ("1.5", "1.5", None),
]


@pytest.mark.parametrize("cell,text,goals", GOALS)
def test_a_goals_cell_gets_one_answer(cell, text, goals):
    frame = pandas.DataFrame({"home": ["2.1"], "draw": ["3.4"], "away": ["3.6"], "home_goals": [cell],
                              "away_goals": [0]})
    from_python = rara.backtest(frame)["all"]
    csv = f"home,draw,away,home_goals,away_goals\n2.1,3.4,3.6,{text},0\n"
    status, out, _ = run_cli(["backtest", "-", "--format", "json"], csv)
    from_cli = json.loads(out)["all"]
    assert from_python == from_cli
    if goals is None:
        assert from_cli["skipped"] == 1
    else:
        assert from_cli["matches"] == 1
        # A home win for 1-0 is what the Brier score is measured against.
        assert from_cli["x12"]["brier"] == pytest.approx(
            json.loads(run_cli(["backtest", "-", "--format", "json"],
                               "home,draw,away,home_goals,away_goals\n2.1,3.4,3.6,1,0\n")[1])["all"]["x12"]["brier"])


# --- The markets and their lines --------------------------------------------

KNOWN_MARKETS = ("all, match, double_chance, draw_no_bet, both_score, odd_even, correct_score, winning_margin, "
                 "totals, handicaps, team_totals")

MARKET_TEXTS = [
    # (option, text, the refusal's words after the option's name, or None for a text that is taken)
    ("--markets", "corners", f": 'corners' is not a market; the markets are {KNOWN_MARKETS}"),
    ("--markets", "match,,totals", " needs all or market names such as match,totals, not 'match,,totals'"),
    ("--markets", "match,totals", None),
    ("--total-lines", "2.3", ": '2.3' is not a whole, half or quarter line such as 2.5, -0.75 or -0.5/1"),
    ("--total-lines", "2,,3", " needs whole, half or quarter lines such as 2,2.25,2.5, not '2,,3'"),
    ("--total-lines", "2/2.5,3", None),
    ("--handicap-lines", "-0.5/1,99", ": '99' is not a handicap from -15 to 15"),
    ("--handicap-lines", "-0.5/1,-0", None),
    # one line in two spellings would be two columns of one name
    ("--total-lines", "2.5,2.25,2/2.5", " names one line twice: '2.25' and '2/2.5'"),
    ("--handicap-lines", "0,-0.5,-0", " names one line twice: '0' and '-0'"),
    ("--team-total-lines", "1.5,1.50", " names one line twice: '1.5' and '1.50'"),
    ("--team-total-lines", "0", ": '0' is not a goal line above 0 and below 30"),
    ("--correct-scores", "0", " must be a whole number from 1 to 256, not '0'"),
    ("--correct-scores", "3", None),
]

# The front ends that take each option: one match's JSON lists every score,
# so convert() has no correct_scores; the backtest scores the markets at
# their total lines only.
MARKET_FRONT_ENDS = {
    "--markets": {"one match", "batch", "backtest", "convert", "convert_frame", "backtest()"},
    "--total-lines": {"one match", "batch", "backtest", "convert", "convert_frame", "backtest()"},
    "--handicap-lines": {"one match", "batch", "convert", "convert_frame"},
    "--team-total-lines": {"one match", "batch", "convert", "convert_frame"},
    "--correct-scores": {"one match", "batch", "convert_frame"},
}


@pytest.mark.parametrize("option,text,refusal", MARKET_TEXTS)
def test_a_markets_option_gets_one_answer(option, text, refusal):
    frame = pandas.read_csv(io.StringIO(BACKTEST), dtype=str)
    arguments = [f"{option}={text}"] if option == "--markets" else ["--markets=all", f"{option}={text}"]
    keyword = option[2:].replace("-", "_")
    keywords = {keyword: int(text) if option == "--correct-scores" else text}
    if option != "--markets":
        keywords["markets"] = "all"
    calls = {
        "one match": lambda: refusal_of_cli([*arguments, *ODDS]),
        "batch": lambda: refusal_of_cli(["--batch", "-", *arguments], BATCH),
        "backtest": lambda: refusal_of_cli(["backtest", "-", *arguments], BACKTEST),
        "convert": lambda: refusal_of_python(lambda: rara.convert(*ODDS, **keywords)),
        "convert_frame": lambda: refusal_of_python(lambda: rara.convert_frame(frame, **keywords)),
        "backtest()": lambda: refusal_of_python(lambda: rara.backtest(frame, **keywords)),
    }
    for front_end in MARKET_FRONT_ENDS[option]:
        answer = calls[front_end]()
        if refusal is None:
            assert answer is None, (front_end, answer)
        else:
            name = keyword if front_end in ("convert", "convert_frame", "backtest()") else option
            assert tail(answer, name) == refusal, front_end
