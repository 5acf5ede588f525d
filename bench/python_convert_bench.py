"""rara.convert, one match per call, against rara.convert_frame's time per
row with jobs=1 on the same matches, with and without markets="all".
Repetitions are interleaved, so that a busy machine slows both alike, and
the fastest of each is printed: the time a call costs when nothing else
gets in its way.

  PYTHONPATH=build/python python3 bench/python_convert_bench.py \
      [--data ../shared/data/matches.csv] [--matches 1000] [--repetitions 7]
"""

import argparse
import time

import pandas

import rara

ODDS_COLUMNS = ["odds_home", "odds_draw", "odds_away"]


def per_call(rows, options):
    start = time.perf_counter()
    for home, draw, away in rows:
        rara.convert(home, draw, away, **options)
    return (time.perf_counter() - start) / len(rows)


def per_row(frame, options):
    start = time.perf_counter()
    rara.convert_frame(frame, ODDS_COLUMNS, jobs=1, **options)
    return (time.perf_counter() - start) / len(frame)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--data", default="../shared/data/matches.csv")
    parser.add_argument("--matches", type=int, default=1000)
    parser.add_argument("--repetitions", type=int, default=7)
    arguments = parser.parse_args()
    frame = pandas.read_csv(arguments.data, dtype=str, keep_default_na=False)[ODDS_COLUMNS]
    frame = frame[(frame != "").all(axis=1)].head(arguments.matches).reset_index(drop=True)
    rows = list(frame.itertuples(index=False, name=None))
    for label, options in (("1X2 only", {}), ('markets="all"', {"markets": "all"})):
        calls, frame_rows = [], []
        for _ in range(arguments.repetitions):
            calls.append(per_call(rows, options))
            frame_rows.append(per_row(frame, options))
        call, row = min(calls), min(frame_rows)
        print(f"{label:14} convert {call * 1e6:7.1f} us/call   convert_frame {row * 1e6:6.1f} us/row"
              f"   ratio {call / row:4.2f}", flush=True)


if __name__ == "__main__":
    main()
