#!/usr/bin/env python3
"""Checks of the merge runs (island_merge_runs.sh): the three saplings became one level-2
tree on the target cell, the reopened run saved the same board, and its screenshot is the
merged one."""
import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "tools", "content"))
import png2ppm  # noqa: E402

TREE = 6


def kind(state, r, c):
    n = state["layout"][r][c] if "layout" in state else state["items"][r][c]
    return n & 0xFF, (n >> 8) & 0xFF, (n >> 16) & 0xFF


def pixels(path):
    with open(path, "rb") as f:
        w, h, bpp, rows = png2ppm.decode(f.read())
    return w, h, bpp, rows


def main(merged, reopened, shot, reshot):
    problems = []
    with open(merged) as f:
        a = json.load(f)
    with open(reopened) as f:
        b = json.load(f)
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
    w1, h1, bpp, r1 = pixels(shot)
    w2, h2, _, r2 = pixels(reshot)
    differ = 0
    if (w1, h1) != (w2, h2):
        problems.append("the screenshots differ in size")
    else:
        for y in range(0, h1, 4):
            for x in range(0, w1, 4):
                p = r1[y][x * bpp:x * bpp + 3]
                q = r2[y][x * bpp:x * bpp + 3]
                if max(abs(int(i) - int(j)) for i, j in zip(p, q)) > 48:
                    differ += 1
        if differ > (w1 // 4) * (h1 // 4) // 20:
            problems.append("the reopened screenshot differs from the merged one at %d samples" % differ)
    print("samples differing: %d" % differ)
    for p in problems:
        print("problem: " + p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:5]))
