"""Wrong options raise with rara-cli's message, naming the Python keyword."""

import numpy
import pandas
import pytest

import rara

FRAME = pandas.DataFrame({"home": ["2.1"], "draw": ["3.4"], "away": ["3.6"]})

# (call, exception, message)
BAD_OPTIONS = [
    (lambda: rara.convert(2.1, 3.4, 3.6, precision=9), ValueError,
     "precision must be a whole number from 3 to 7, not '9'"),
    (lambda: rara.convert(2.1, 3.4, 3.6, precision=2), ValueError,
     "precision must be a whole number from 3 to 7, not '2'"),
    (lambda: rara.convert(2.1, 3.4, 3.6, precision="5"), TypeError, "precision must be an int, not str"),
    (lambda: rara.convert(2.1, 3.4, 3.6, precision=True), TypeError, "precision must be an int, not bool"),
    (lambda: rara.convert(2.1, 3.4, 3.6, precision=5.0), TypeError, "precision must be an int, not float"),
    (lambda: rara.convert([2.1], 3.4, 3.6), TypeError, "home must be a text or a number, not list"),
    (lambda: rara.convert(2.1, True, 3.6), TypeError, "draw must be a text or a number, not bool"),
    (lambda: rara.convert(2.1, numpy.bool_(True), 3.6), TypeError, "draw must be a text or a number, not bool_"),
    (lambda: rara.convert(2.1, 3.4, 3.6, water=3j), TypeError, "water must be a text or a number, not complex"),
    # a tuple's parts are each one part, whatever they hold
    (lambda: rara.convert(2.1, 3.4, 3.6, markets="totals", total_lines=("2.5,3",)), ValueError,
     "total_lines: '2.5,3' is not a whole, half or quarter line such as 2.5, -0.75 or -0.5/1"),
    (lambda: rara.convert(2.1, 3.4, 3.6, ou=("2.5:1", 1.9, 1.9)), ValueError,
     "ou: '2.5:1' is not a whole, half or quarter line such as 2.5, -0.75 or -0.5/1"),
    (lambda: rara.convert_frame(FRAME, ("home,draw", "away", "home")), ValueError,
     "no column 'home,draw' (the columns are: home, draw, away)"),
    (lambda: rara.convert(2.1, 3.4, numpy.array([3.6])), TypeError, "away must be a text or a number, not ndarray"),
    (lambda: rara.convert(2.1, 3.4, 3.6, water=[3.9]), TypeError, "water must be a text or a number, not list"),
    (lambda: rara.convert(2.1, 3.4, 3.6, detail=1), TypeError, "detail must be True or False, not int"),
    (lambda: rara.convert(2.1, 3.4, 3.6, colour=1), TypeError,
     "convert() got an unexpected keyword argument 'colour'"),
    (lambda: rara.convert(2.1, 3.4, 3.6, jobs=2), TypeError, "convert() got an unexpected keyword argument 'jobs'"),
    (lambda: rara.convert(2.1, 3.4, 3.6, rho=-0.1), ValueError, "rho needs model dixon-coles"),
    (lambda: rara.convert(2.1, 3.4, 3.6, margin="fair"), ValueError,
     "margin must be proportional, additive, power, odds-ratio or shin, not 'fair'"),
    (lambda: rara.convert(2.1, 3.4, 3.6, margin=1), TypeError, "margin must be a text, not int"),
    (lambda: rara.convert(2.1, 3.4, 3.6, ou=(2.3, 1.9, 1.9)), ValueError,
     "ou: '2.3' is not a whole, half or quarter line such as 2.5, -0.75 or -0.5/1"),
    (lambda: rara.convert(2.1, 3.4, 3.6, ou=(2.5, 1.9)), ValueError,
     "ou needs LINE:OVER:UNDER, such as 2.5:1.9:1.95, not '2.5:1.9'"),
    (lambda: rara.convert(2.1, 3.4, 3.6, ou_columns=("o", "u")), TypeError,
     "convert() got an unexpected keyword argument 'ou_columns'"),
    # A keyword of one match only is no keyword of a frame's, rather than
    # a refusal worded for the command line.
    (lambda: rara.convert_frame(FRAME, ou=(2.5, 1.9, 1.95)), TypeError,
     "convert_frame() got an unexpected keyword argument 'ou'"),
    (lambda: rara.convert_frame(FRAME, ou_columns=("over", "under")), ValueError,
     "no column 'over' (the columns are: home, draw, away)"),
    (lambda: rara.convert_frame(FRAME, jobs=0), ValueError, "jobs must be a whole number from 1 to 256, not '0'"),
    (lambda: rara.convert_frame(FRAME, jobs=257), ValueError,
     "jobs must be a whole number from 1 to 256, not '257'"),
    (lambda: rara.convert_frame(FRAME, jobs=2.0), TypeError, "jobs must be an int, not float"),
    (lambda: rara.convert_frame(FRAME, precision=8), ValueError,
     "precision must be a whole number from 3 to 7, not '8'"),
    (lambda: rara.convert_frame(FRAME, ("home", "draw")), ValueError,
     "columns needs three names HOME,DRAW,AWAY, not 'home,draw'"),
    (lambda: rara.convert_frame(FRAME, 7), TypeError, "columns must be a tuple or a list, not int"),
    (lambda: rara.convert_frame(FRAME, ("h", "d", "a")), ValueError,
     "no column 'h' (the columns are: home, draw, away)"),
    (lambda: rara.convert_frame(FRAME.assign(HOME="1")), ValueError, "column 'home' is named twice: fields 1 and 4"),
    (lambda: rara.convert_frame(FRAME, detail=True), TypeError,
     "convert_frame() got an unexpected keyword argument 'detail'"),
    (lambda: rara.convert_frame(FRAME, colour=1), TypeError,
     "convert_frame() got an unexpected keyword argument 'colour'"),
    (lambda: rara.convert(2.1, 3.4, 3.6, markets="corners"), ValueError,
     "markets: 'corners' is not a market; the markets are all, match, double_chance, draw_no_bet, both_score, "
     "odd_even, correct_score, winning_margin, totals, handicaps, team_totals"),
    (lambda: rara.convert(2.1, 3.4, 3.6, total_lines=(2.5,)), ValueError, "total_lines needs markets"),
    (lambda: rara.convert(2.1, 3.4, 3.6, markets="totals", total_lines=(2.3,)), ValueError,
     "total_lines: '2.3' is not a whole, half or quarter line such as 2.5, -0.75 or -0.5/1"),
    (lambda: rara.convert(2.1, 3.4, 3.6, markets="handicaps", handicap_lines=5), TypeError,
     "handicap_lines must be a tuple or a list, not int"),
    (lambda: rara.convert(2.1, 3.4, 3.6, correct_scores=3), TypeError,
     "convert() got an unexpected keyword argument 'correct_scores'"),
    (lambda: rara.convert_frame(FRAME, markets="corners"), ValueError,
     "markets: 'corners' is not a market; the markets are all, match, double_chance, draw_no_bet, both_score, "
     "odd_even, correct_score, winning_margin, totals, handicaps, team_totals"),
    (lambda: rara.convert_frame(FRAME, markets="handicaps", handicap_lines=("-0.5/1", 16)), ValueError,
     "handicap_lines: '16' is not a handicap from -15 to 15"),
    (lambda: rara.convert_frame(FRAME, team_total_lines=(1.5,)), ValueError, "team_total_lines needs markets"),
    (lambda: rara.convert_frame(FRAME, correct_scores=3), ValueError, "correct_scores needs markets"),
    (lambda: rara.convert_frame(FRAME, markets="correct_score", correct_scores=257), ValueError,
     "correct_scores must be a whole number from 1 to 256, not '257'"),
    (lambda: rara.convert_frame(FRAME, markets="correct_score", correct_scores="3"), TypeError,
     "correct_scores must be an int, not str"),
    (lambda: rara.convert_frame(FRAME, markets="totals", total_lines=2.5), TypeError,
     "total_lines must be a tuple or a list, not float"),
    # The backtest scores the markets at the lines of every two-way market.
    (lambda: rara.backtest(FRAME, handicap_lines=(0,)), ValueError, "handicap_lines needs markets"),
    (lambda: rara.backtest(FRAME, markets="team_totals", team_total_lines=(1.5, 0)), ValueError,
     "team_total_lines: '0' is not a goal line above 0 and below 30"),
    (lambda: rara.convert_frame(FRAME.assign(match_draw_price=3.4), markets="match"), ValueError,
     "the frame already has the result columns match_draw_price; drop or rename them first"),
    (lambda: rara.convert_frame([["2.1", "3.4", "3.6"]]), TypeError,
     "convert_frame() takes a pandas DataFrame, not list"),
    (lambda: rara.convert_frame(FRAME.assign(p_home=0.5, error="")), ValueError,
     "the frame already has the result columns p_home, error; drop or rename them first"),
    (lambda: rara.convert_frame(rara.convert_frame(FRAME)), ValueError,
     "the frame already has the result columns return_rate, p_home, p_draw, p_away, exp_home, exp_away, "
     "ah1_line, ah1_value, ah1_home, ah1_away, ah2_line, ah2_value, ah2_home, ah2_away, ah3_line, ah3_value, "
     "ah3_home, ah3_away, ou1_line, ou1_value, and 11 more; drop or rename them first"),
]


@pytest.mark.parametrize("call, exception, message", BAD_OPTIONS)
def test_bad_options_raise_with_the_cli_wording(call, exception, message):
    with pytest.raises(exception) as raised:
        call()
    assert str(raised.value) == message


def test_a_failed_row_is_data_not_an_exception():
    result = rara.convert_frame(FRAME.assign(home="abc"))
    assert result["error"].tolist() == ["'abc' is not a valid floating point value."]


def test_every_function_has_a_docstring():
    for function in (rara.convert, rara.convert_frame):
        assert "Raises ValueError" in function.__doc__
