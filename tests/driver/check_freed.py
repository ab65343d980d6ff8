#!/usr/bin/env python3
"""Checks of the freed-animal runs (island_freed_runs.sh): animal 2 stands where its cage
was and its key is gone (the map's own cage of animal 2, in a region still shut, stays); the freed dialog opened once, dimming the island under its light
panel; after its button the dialog is gone and the stores hold 40 more gold, 10 more
diamonds and 15 more energy than the run started with (120, 30, 80)."""
import sys

from driver_png import brightness_at, load, report
from driver_state import kind as item_kind, load_state, read_store

ANIMAL, KEY = 1, 3
START = {"goldcount": 120, "diamondcount": 30, "powercount": 80}
BONUS = {"goldcount": 40, "diamondcount": 10, "powercount": 15}  # animal 2's rescue bonus
# Image points (rows top down): island corners outside the dialog, and inside its panel.
OUTSIDE = [(40, 680), (100, 300), (1200, 650)]
PANEL = [(300, 300), (980, 300), (640, 380)]


def kind(state, r, c):
    return item_kind(state["items"][r][c])[:3]


def main(state_path, log_path, counters_path, before, freed, after):
    problems = []
    s = load_state(state_path)
    if kind(s, 40, 9) != (ANIMAL, 2, 0):
        problems.append("no animal 2 on the cage's cell (40, 9): %s" % (kind(s, 40, 9),))
    for r in range(len(s["items"])):
        for c in range(len(s["items"][r])):
            t, i, _ = kind(s, r, c)
            if t == KEY and i == 2:
                problems.append("a chain-2 key is left at (%d, %d)" % (r, c))
    with open(log_path) as f:
        log = f.read()
    if log.count("merge scene: animal completed 2") != 1:
        problems.append("the freed dialog was asked for %d times" % log.count("merge scene: animal completed 2"))
    counters = {k: int(v) for k, v in read_store(counters_path).items() if v is not None}
    for key, start in START.items():
        if counters.get(key) != start + BONUS[key]:
            problems.append("%s is %s, not %d + %d" % (key, counters.get(key), start, BONUS[key]))
    shots = {n: load(p) for n, p in (("before", before), ("freed", freed), ("after", after))}
    out = {n: brightness_at(shot, OUTSIDE) for n, shot in shots.items()}
    panel = {n: brightness_at(shot, PANEL) for n, shot in shots.items()}
    print("outside: %s\npanel: %s" % (out, panel))
    for i in range(len(OUTSIDE)):
        if out["freed"][i] * 2 > out["before"][i]:
            problems.append("the island is not dimmed under the dialog at %s" % (OUTSIDE[i],))
        if out["after"][i] * 2 < out["before"][i]:
            problems.append("the island stays dimmed after the button at %s" % (OUTSIDE[i],))
    if min(panel["freed"]) < 550:
        problems.append("no light dialog panel over the island")
    if min(panel["after"]) >= 550:
        problems.append("the dialog panel is still drawn after the button")
    return report(problems)


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:7]))
