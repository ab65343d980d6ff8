#!/usr/bin/env python3
"""Checks of the glass run (island_glass_runs.sh): the chest's glass offered its level-3
diamond for a video (no diamonds paid), the video was asked for and watched, and the saved
board holds that diamond on the chest's cell (40, 7), the chest gone, and no glass saved."""
import json
import sys

from driver_png import report

DIAMOND, GLASS = 8, 14
CELL = (40, 7)


def kind(state, r, c):
    n = state["items"][r][c]
    return n & 0xFF, (n >> 8) & 0xFF, (n >> 16) & 0xFF


def main(state_path, log_path, store_path):
    problems = []
    with open(log_path) as f:
        log = f.read()
    for line, what in (("merge scene: extra offer %d" % DIAMOND, "the glass's offer of a diamond"),
                       ("host: playing rewarded video 256", "the video asked of the host"),
                       ("extra offer: video watched, the glass's item taken",
                        "the offer's video watched")):
        if line not in log:
            problems.append("no %s in the log (%r)" % (what, line))
    with open(state_path) as f:
        s = json.load(f)
    if kind(s, *CELL) != (DIAMOND, 0, 3):
        problems.append("the chest's cell %s holds %s, not a level-3 diamond" % (CELL, kind(s, *CELL)))
    for r, row in enumerate(s["items"]):
        for c, n in enumerate(row):
            if (n & 0xFF) == GLASS:
                problems.append("a glass was saved at (%d, %d)" % (r, c))
    with open(store_path) as f:
        store = f.read().split()
    if store[-1] != "30":
        problems.append("diamonds changed to %s for a video offer" % store[-1])
    return report(problems)


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:4]))
