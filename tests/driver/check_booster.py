#!/usr/bin/env python3
"""Pixel checks of the booster run (booster_runs.sh), image points rows top down: the store's
Buy button over the level; the store gone and the hammer's count changed once bought; the
caption strip across the top while aiming and gone after the smash, whose cell changed; an
idle board still between 1.9 and 2.9 s (candies idle on a 1 s cycle) whose hint cells pulse
at 3.1 s against the same phase at 2.1 s."""
import sys

from driver_png import changed, load

BUY = (540, 480, 740, 540)
PANEL = (400, 150, 880, 550)
HAMMER_COUNT = (1215, 125, 1250, 160)
CAPTION = (300, 40, 1100, 100)
SMASHED_CELL = (570, 630, 635, 690)
BOARD = (186, 0, 1094, 720)


def main():
    s = {n: load(n + ".png") for n in "level store bought aiming smashed idle19 idle21 idle29 hint".split()}
    checks = [
        ("the store's Buy button over the level", changed(s["level"], s["store"], BUY), 500, None),
        ("the store gone once bought", changed(s["store"], s["bought"], PANEL), 5000, None),
        ("the hammer's count changed by the buy", changed(s["store"], s["bought"], HAMMER_COUNT), 50, None),
        ("the caption strip while aiming", changed(s["bought"], s["aiming"], CAPTION), 2000, None),
        ("the caption gone after the smash", changed(s["aiming"], s["smashed"], CAPTION), 2000, None),
        ("the smashed cell changed", changed(s["bought"], s["smashed"], SMASHED_CELL), 100, None),
        ("the idle board still before the hint", changed(s["idle19"], s["idle29"], BOARD), None, 0),
        ("the hint cells pulsing at 3.1 s", changed(s["idle21"], s["hint"], BOARD), 8, None),
    ]
    problems = 0
    for what, n, at_least, at_most in checks:
        ok = (at_least is None or n >= at_least) and (at_most is None or n <= at_most)
        print("%s: %d %s" % (what, n, "ok" if ok else "PROBLEM"))
        problems += 0 if ok else 1
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
