#!/usr/bin/env python3
"""Checks of the gold run (hud_gold_runs.sh): the gold item is gone from (40, 8) and the
store holds its 27 gold more than the 120 the run started with; mid-flight the coins change
the picture between the cell and the top bar; the gold counter stays as it was until the coins
have landed, then reads differently."""
import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "tools", "content"))
import png2ppm  # noqa: E402

GOLD = 9
CELL = (731, 720 - 245)  # image point (rows top down) of the tapped cell
COUNTER = (690, 15, 800, 65)  # the gold counter's digits, x0 y0 x1 y1


def load(path):
    with open(path, "rb") as f:
        return png2ppm.decode(f.read())


def changed(a, b, x0, y0, x1, y1, skip=None):
    w, h, bpp, rows_a = a
    rows_b = b[3]
    n = 0
    for y in range(max(0, y0), min(h, y1), 2):
        for x in range(max(0, x0), min(w, x1), 2):
            if skip and abs(x - skip[0]) < 60 and abs(y - skip[1]) < 60:
                continue
            pa = rows_a[y][x * bpp:x * bpp + 3]
            pb = rows_b[y][x * bpp:x * bpp + 3]
            if sum(abs(int(p) - int(q)) for p, q in zip(pa, pb)) > 60:
                n += 1
    return n


def main(state_path, counters_path, before, coins, paid):
    problems = []
    with open(state_path) as f:
        s = json.load(f)
    if (s["items"][40][8] & 0xFF) == GOLD:
        problems.append("the gold item is still on (40, 8)")
    with open(counters_path) as f:
        stored = dict(line.split()[0:3:2] for line in f if line.strip())
    print("stored: %s" % stored)
    if stored.get("goldcount") != "147":
        problems.append("gold is %s, not 120 + 27" % stored.get("goldcount"))
    b, c, p = load(before), load(coins), load(paid)
    flying = changed(b, c, 0, 90, 1280, CELL[1] + 40, skip=CELL)
    print("pixels changed by coins in flight: %d" % flying)
    if flying < 20:
        problems.append("no coins in flight between the cell and the top bar")
    # The gold counter's digits in the top bar: unchanged while the coins fly, new once the
    # last has landed.
    early = changed(b, c, *COUNTER)
    late = changed(b, p, *COUNTER)
    print("gold counter pixels changed: %d in flight, %d once landed" % (early, late))
    if early > 4:
        problems.append("the gold counter changed before the coins landed")
    if late < 10:
        problems.append("the gold counter reads as before the tap")
    for q in problems:
        print("problem: " + q)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
