#!/usr/bin/env python3
"""Checks of the timed-items run (island_timed_runs.sh): the house on (36, 8) is built, the
grass on (33, 9) has given its first step (two level-1 houses of chain 1 on the board), the
tree on (37, 10) was harvested once (growing, four to six foods of chain 1 around it), and
every screenshot was written and differs from the one before it."""
import json
import sys


def kind(n):
    n &= 0xFFFFFFFF
    return n & 0xFF, (n >> 8) & 0xFF, (n >> 16) & 0xFF, n >> 24


def main(state_path, *shots):
    problems = []
    with open(state_path) as f:
        s = json.load(f)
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
    last = None
    for shot in shots:
        try:
            with open(shot, "rb") as f:
                data = f.read()
        except OSError:
            problems.append("no " + shot)
            continue
        if not data.startswith(b"\x89PNG"):
            problems.append(shot + " is not a PNG")
        if data == last:
            problems.append(shot + " shows nothing new")
        last = data
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
