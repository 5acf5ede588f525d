#!/usr/bin/env python3
"""The application layer's wings stand on one another in one direction:
backtest -> ratings -> batch -> match -> common. The backtest scores any
model of a match, the one from results (ratings/) among them, so it stands
on top; the ratings price fixtures with the batch's market columns. A file
may include its own wing and the wings below it, never one above; and no two
files, nor a longer round of them, include one another, inside a wing or
across.

wing_includes.py FRONTEND_DIR"""
import pathlib
import re
import sys

WINGS = ["common", "match", "batch", "ratings", "backtest"]
INCLUDE = re.compile(r'^\s*#\s*include\s*"frontend/([a-z_]+)/([a-z_]+)\.h"', re.M)


def includes(root):
    """(wing, unit) -> set of (wing, unit) its header and source include."""
    graph = {}
    for wing in WINGS:
        for path in sorted((root / wing).glob("*.[hc]*")):
            unit = (wing, path.stem)
            found = {m.groups() for m in INCLUDE.finditer(path.read_text(encoding="utf-8"))}
            graph.setdefault(unit, set()).update(found - {unit})
    return graph


def wrong_way(graph):
    return [f"frontend/{a[0]}/{a[1]} includes frontend/{b[0]}/{b[1]}: {b[0]} stands on {a[0]}, not below it"
            for a, targets in graph.items() for b in sorted(targets)
            if b[0] not in WINGS or WINGS.index(b[0]) > WINGS.index(a[0])]


def loops(graph):
    """Each round of includes once, found by a depth-first walk."""
    found, state = [], {}

    def walk(unit, path):
        state[unit] = "open"
        for target in sorted(graph.get(unit, ())):
            if state.get(target) == "open":
                cycle = path[path.index(target):] + [target]
                found.append(" -> ".join("/".join(u) for u in cycle))
            elif target not in state:
                walk(target, path + [target])
        state[unit] = "done"

    for unit in sorted(graph):
        if unit not in state:
            walk(unit, [unit])
    return found


def main():
    root = pathlib.Path(sys.argv[1])
    if not (root / "common").is_dir():
        print(f"no wings in '{root}'")
        return 1
    graph = includes(root)
    faults = wrong_way(graph) + [f"include loop: {loop}" for loop in loops(graph)]
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
