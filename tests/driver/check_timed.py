#!/usr/bin/env python3
"""Checks of the timed-items run (island_timed_runs.sh): the house on (36, 8) is built, the
grass on (33, 9) has given its first step (two level-1 houses of chain 1 on the board), the
tree on (37, 10) was harvested once (growing, four to six foods of chain 1 around it), and
every screenshot was written and differs from the one before it."""
import sys

from driver_png import report, series_problems
from driver_state import kind, load_state


def main(state_path, *shots):
    problems = []
    s = load_state(state_path)
    items, times = s["items"], s["times"]
    if kind(items[36][8])[:3] != (5, 1, 3) or times[36][8] != 31:
        problems.append("house on (36, 8) not built: %s, timer %s" % (kind(items[36][8]),
                                                                      times[36][8]))
    if kind(items[33][9]) != (2, 1, 1, 1) or times[33][9] != 0:
        problems.append("grass on (33, 9) did not give its first step: %s" % (kind(items[33][9]),))
    if kind(items[37][10]) != (6, 1, 5, 1):
        problems.append("tree on (37, 10) not harvested once: %s" % (kind(items[37][10]),))
    counts = {}
    for row in items:
        for n in row:
            if n:
                k = kind(n)[:3]
                counts[k] = counts.get(k, 0) + 1
    if counts.get((5, 1, 1)) != 2:
        problems.append("%s level-1 houses, not 2" % counts.get((5, 1, 1)))
    if not 4 <= counts.get((7, 1, 0), 0) <= 6:
        problems.append("%s foods, not 4 to 6" % counts.get((7, 1, 0)))
    problems += series_problems(shots)
    return report(problems)


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
