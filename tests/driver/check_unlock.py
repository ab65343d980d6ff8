#!/usr/bin/env python3
"""Checks of the unlock run (island_unlock_runs.sh): region 1's three chain-1 keys became the
top key, which flew to the cage at (40, 9); the chain-1 animal stands there, its keys are
gone, and the screenshots show the flight and then the freed animal where the camera
brought the cage."""
import sys

from driver_png import count, differing, load, report
from driver_state import kind as item_kind, load_state

ANIMAL, KEY, CAGE = 1, 3, 4
# Where the camera, centred on the cage's cell, draws the animal (image rows top down).
ANIMAL_BOX = (595, 370, 690, 460)
BODY = (233, 161, 59)  # the chain-1 animal's body colour


def kind(state, r, c):
    return item_kind(state["items"][r][c])[:3]


def body_pixels(shot):
    return count(shot, ANIMAL_BOX, lambda p: abs(p[0] - BODY[0]) < 40 and abs(p[1] - BODY[1]) < 40
                 and abs(p[2] - BODY[2]) < 50)


def main(state_path, merged, flying, freed):
    problems = []
    s = load_state(state_path)
    if kind(s, 40, 9) != (ANIMAL, 1, 0):
        problems.append("no chain-1 animal on the cage's cell (40, 9): %s" % (kind(s, 40, 9),))
    for r in range(len(s["items"])):
        for c in range(len(s["items"][r])):
            t, i, _ = kind(s, r, c)
            if t in (KEY, CAGE) and i == 1:
                problems.append("a chain-1 %s is left at (%d, %d)" % ("key" if t == KEY else "cage", r, c))
    if s.get("animal") != 1:
        problems.append("the board's animal is %s, not 1" % s.get("animal"))
    shots = {n: load(p) for n, p in (("merged", merged), ("flying", flying), ("freed", freed))}
    bodies = {n: body_pixels(shot) for n, shot in shots.items()}
    print("animal body pixels: %s" % bodies)
    if bodies["freed"] < 4000:
        problems.append("no animal drawn where the cage stood (%d body pixels)" % bodies["freed"])
    if bodies["flying"] > 2500:
        problems.append("the animal stands there while the key still flies")
    for a, b in (("merged", "flying"), ("flying", "freed")):
        n, total = differing(shots[a], shots[b])
        print("%s -> %s: %d of %d samples differ" % (a, b, n, total))
        if n < total // 20:
            problems.append("%s and %s show the same picture" % (a, b))
    return report(problems)


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:5]))
