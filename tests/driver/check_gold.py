#!/usr/bin/env python3
"""Checks of the gold run (hud_gold_runs.sh): the gold item is gone from (40, 8) and the
store holds its 27 gold more than the 120 the run started with; mid-flight the coins change
the picture between the cell and the top bar; the gold counter stays as it was until the coins
have landed, then reads differently."""
import sys

from driver_png import changed, load, report
from driver_state import load_state, read_store

GOLD = 9
CELL = (731, 720 - 245)  # image point (rows top down) of the tapped cell
COUNTER = (690, 15, 800, 65)  # the gold counter's digits, x0 y0 x1 y1


def main(state_path, counters_path, before, coins, paid):
    problems = []
    s = load_state(state_path)
    if (s["items"][40][8] & 0xFF) == GOLD:
        problems.append("the gold item is still on (40, 8)")
    stored = read_store(counters_path)
    print("stored: %s" % stored)
    if stored.get("goldcount") != "147":
        problems.append("gold is %s, not 120 + 27" % stored.get("goldcount"))
    b, c, p = load(before), load(coins), load(paid)
    flying = changed(b, c, (0, 90, 1280, CELL[1] + 40), skip=CELL)
    print("pixels changed by coins in flight: %d" % flying)
    if flying < 20:
        problems.append("no coins in flight between the cell and the top bar")
    # The gold counter's digits in the top bar: unchanged while the coins fly, new once the
    # last has landed.
    early = changed(b, c, COUNTER)
    late = changed(b, p, COUNTER)
    print("gold counter pixels changed: %d in flight, %d once landed" % (early, late))
    if early > 4:
        problems.append("the gold counter changed before the coins landed")
    if late < 10:
        problems.append("the gold counter reads as before the tap")
    return report(problems)


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
