#!/usr/bin/env python3
"""Checks of the merge runs (island_merge_runs.sh): the three saplings became one level-2
tree on the target cell, the reopened run saved the same board, and its screenshot is the
merged one."""
import sys

from driver_png import differing, load, report
from driver_state import kind as item_kind, load_state

TREE = 6


def kind(state, r, c):
    return item_kind(state["layout"][r][c] if "layout" in state else state["items"][r][c])[:3]


def main(merged, reopened, shot, reshot):
    problems = []
    a = load_state(merged)
    b = load_state(reopened)
    if kind(a, 37, 6) != (TREE, 1, 2):
        problems.append("no level-2 tree on (37, 6): %s" % (kind(a, 37, 6),))
    for r, c in ((36, 6), (38, 6)):
        if kind(a, r, c)[0] != 0:
            problems.append("(%d, %d) still holds %s" % (r, c, kind(a, r, c)))
    for d in (a, b):
        d.pop("lasttime")
    if a != b:
        problems.append("the reopened board differs in %s" % [k for k in a if a[k] != b.get(k)])
    # Both screenshots show the same board: only the sea's light may move between them.
    first, second = load(shot), load(reshot)
    differ = 0
    if first[:2] != second[:2]:
        problems.append("the screenshots differ in size")
    else:
        differ, samples = differing(first, second)
        if differ > samples // 20:
            problems.append("the reopened screenshot differs from the merged one at %d samples" % differ)
    print("samples differing: %d" % differ)
    return report(problems)


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:5]))
