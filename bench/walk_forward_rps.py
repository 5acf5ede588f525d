"""The walk forward's ranked probability scores, pooled from the figures of
rara-cli backtest --model ratings --by league,season --format json.

A measuring tool, not a benchmark: it reads the JSON files the commands in
bench/README.md write and prints Markdown tables.

  python3 bench/walk_forward_rps.py grid FILE...   the RPS of each file's ξ over the seasons before 2019-20
  python3 bench/walk_forward_rps.py seasons FILE   the RPS by season and league from 2019-20, beside the market's
  python3 bench/walk_forward_rps.py group FILE KEY=VALUE...   one group's RPS (as --by names it)
"""

import json
import sys

FIRST_HELD_OUT = "2019-20"


def groups(figures):
    """(key, group figures) of one method's --by league,season groups."""
    return [(group["key"], group) for group in figures["groups"]]


def pooled_rps(figures, keep):
    """The mean RPS over the matches of the groups `keep` accepts, and their count."""
    total, count = 0.0, 0
    for key, group in groups(figures):
        scored = group["markets"]["matches"]
        if not keep(key) or scored == 0:
            continue
        total += group["markets"]["match"]["rps"] * scored
        count += scored
    return total / count, count


def before_held_out(key):
    return key["season"] < FIRST_HELD_OUT


def grid(paths):
    print("| ξ per day | ratings RPS | market RPS | matches |")
    print("| ---: | ---: | ---: | ---: |")
    rows = []
    for path in paths:
        with open(path, encoding="utf-8") as file:
            run = json.load(file)
        ratings, count = pooled_rps(run["ratings"], before_held_out)
        market, _ = pooled_rps(run["market"], before_held_out)
        rows.append((run["xi"], ratings, market, count))
    for xi, ratings, market, count in sorted(rows):
        print(f"| {xi:g} | {ratings:.5f} | {market:.5f} | {count} |")


def seasons(path):
    with open(path, encoding="utf-8") as file:
        run = json.load(file)
    market = {tuple(key.values()): group for key, group in groups(run["market"])}
    print("| season | league | matches | ratings RPS | market RPS |")
    print("| --- | --- | ---: | ---: | ---: |")
    ordered = sorted(groups(run["ratings"]), key=lambda item: (item[0]["season"], item[0]["league"]))
    for key, group in ordered:
        if before_held_out(key):
            continue
        other = market[tuple(key.values())]
        print(f"| {key['season']} | {key['league']} | {group['markets']['matches']} | "
              f"{group['markets']['match']['rps']:.4f} | {other['markets']['match']['rps']:.4f} |")
    ratings, count = pooled_rps(run["ratings"], lambda key: not before_held_out(key))
    other, _ = pooled_rps(run["market"], lambda key: not before_held_out(key))
    print(f"| {FIRST_HELD_OUT} on | all | {count} | {ratings:.4f} | {other:.4f} |")


def group(path, wanted):
    with open(path, encoding="utf-8") as file:
        run = json.load(file)
    for method in ("ratings", "market"):
        for key, figures in groups(run[method]):
            if all(key.get(name) == value for name, value in wanted.items()):
                print(f"{method}: {figures['markets']['matches']} matches, RPS {figures['markets']['match']['rps']:.4f}")


def main(arguments):
    if len(arguments) >= 2 and arguments[0] == "grid":
        grid(arguments[1:])
    elif len(arguments) == 2 and arguments[0] == "seasons":
        seasons(arguments[1])
    elif len(arguments) >= 3 and arguments[0] == "group":
        group(arguments[1], dict(item.split("=", 1) for item in arguments[2:]))
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv[1:])
