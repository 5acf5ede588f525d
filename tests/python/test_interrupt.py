"""Ctrl+C stops rara.convert_frame and rara.backtest with KeyboardInterrupt
while their rows run with the GIL released."""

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
call = {"convert_frame": rara.convert_frame, "backtest": rara.backtest}[sys.argv[1]]
print("started", flush=True)
try:
    call(frame, precision=7, jobs=2)
    print("finished", flush=True)
except KeyboardInterrupt:
    print("interrupted", time.monotonic(), flush=True)
"""

# Generous, as the machine is shared; about 0.05 s is usual.
BOUND_SECONDS = 2.0


@pytest.mark.parametrize("function", ["convert_frame", "backtest"])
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
