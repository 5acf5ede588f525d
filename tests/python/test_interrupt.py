"""Ctrl+C stops rara.convert_frame and rara.backtest (the walk forward of
model="ratings" too) with KeyboardInterrupt while their rows or their fits
run with the GIL released."""

import signal
import subprocess
import sys
import time

import pytest

# A frame that takes far longer than the test waits (precision 7 on many
# rows); the child says when it starts the call and when KeyboardInterrupt
# reached Python, on the clock both processes share.
CHILD = """
import sys, time, pandas, rara
rows = 200_000
frame = pandas.DataFrame({"home": [2.1] * rows, "draw": [3.4] * rows, "away": [3.6] * rows,
                          "home_goals": [1] * rows, "away_goals": [0] * rows})

# The pairs of round round_ of the circle method over teams sides.
def circle(teams, round_):
    at = [0] + [1 + (k - 1 + round_) % (teams - 1) for k in range(1, teams)]
    return [(at[k], at[teams - 1 - k]) for k in range(teams // 2)]

def date(day):
    return f"{2000 + day // 336}-{1 + day // 28 % 12:02}-{1 + day % 28:02}"

# A league of twenty sides over sixty seasons, refitted every week.
def long_walk():
    rows = []
    for season in range(60):
        for round_ in range(38):
            for home, away in circle(20, round_ % 19):
                if round_ >= 19:
                    home, away = away, home
                rows.append((date(season * 336 + round_ * 7), f"T{home}", f"T{away}",
                             (home * 7 + away * 3 + round_ + season) % 5 // (1 + home // 10),
                             (away * 5 + home + 2 * round_) % 4 // (1 + away // 12), 2.2, 3.4, 3.3))
    return pandas.DataFrame(rows, columns=["date", "home_team", "away_team", "home_goals", "away_goals",
                                           "home", "draw", "away"])

calls = {
    "convert_frame": lambda: rara.convert_frame(frame, precision=7, jobs=2),
    "backtest": lambda: rara.backtest(frame, precision=7, jobs=2),
    "walk": (lambda walk: lambda: rara.backtest(walk, model="ratings", jobs=2))(long_walk()),
}
call = calls[sys.argv[1]]
print("started", flush=True)
try:
    call()
    print("finished", flush=True)
except KeyboardInterrupt:
    print("interrupted", time.monotonic(), flush=True)
"""

# Generous, as the machine is shared; about 0.05 s is usual.
BOUND_SECONDS = 2.0


# rara.ratings stops through the same RunStoppable as the walk; no fit of a
# test's size runs long enough to interrupt now that a side that never
# scores is set aside rather than fitted to its step limit.
@pytest.mark.parametrize("function", ["convert_frame", "backtest", "walk"])
def test_ctrl_c_raises_keyboard_interrupt_soon(function):
    child = subprocess.Popen([sys.executable, "-c", CHILD, function], stdout=subprocess.PIPE, text=True)
    try:
        assert child.stdout.readline().strip() == "started"
        time.sleep(0.5)  # into the rows
        sent = time.monotonic()
        child.send_signal(signal.SIGINT)
        said = child.stdout.readline().split()
        assert child.wait(timeout=60) == 0
    finally:
        child.kill()
    assert said[0] == "interrupted"
    assert float(said[1]) - sent < BOUND_SECONDS
